#pragma once
// The fault hook of the crash tests: the file system calls by which the
// program changes files (pwrite, ftruncate, fsync, fdatasync, rename, link,
// unlink, open with O_CREAT) are counted, and the process ends with _exit at
// the k-th of them, before it runs. The hook sits in front of the C library
// (this test program defines those functions and passes each call on), so it
// sees every step the file layer takes without any hook of its own.

namespace bz::crash {

// The exit status of a process that the hook ended.
inline constexpr int kDiedAtStep = 86;

// Ends the process just before the k-th step from now; 0 turns it off.
void DieAtStep(int k);

// Steps counted since DieAtStep.
int StepsTaken();

}  // namespace bz::crash
