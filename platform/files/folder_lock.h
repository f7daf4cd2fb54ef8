#pragma once
// One writer at a time in the data folder. Every write sequence (a save, a
// delete, a replace through a temporary file, a creation) holds the folder's
// exclusive advisory lock for its duration, so that two copies of the program,
// or the program and the league tool, never interleave their steps. Readers
// take no lock: every writer leaves a whole file under each name at every
// moment.

#include <chrono>
#include <string>

#include "platform/files/record_file.h"

namespace bz {

// The temporary name of the writers of process `pid`: "BALKOVAN-<pid>.TMP".
// Only that process writes under it, and only under the lock.
std::string ProcessTempFileName(long pid);

// Holds the working directory's write lock while it lives. Nested locks of one
// process share the one lock (the outermost releases it). When another process
// holds the lock, the constructor waits up to Wait() for it and then throws
// FolderBusy. Having taken it, the outermost lock removes what writers that no
// longer run left under their temporary names (ProcessTempFileName of a
// process number that no process has): a crash between a write's first and
// last step leaves such a file, which no later process would otherwise ever
// clear. What cannot be removed stays; the lock is held all the same.
class FolderWriteLock {
 public:
  FolderWriteLock();
  ~FolderWriteLock();
  FolderWriteLock(const FolderWriteLock&) = delete;
  FolderWriteLock& operator=(const FolderWriteLock&) = delete;

  // How long a writer waits for another copy's write to end.
  static std::chrono::milliseconds Wait();
};

// The reason given when the lock stayed taken.
inline constexpr const char* kFolderBusyReason =
    "Başka bir BALKOVAN ZEV kopyası (ya da balkovan-lig) şu anda bu klasöre kayıt yapıyor; "
    "biraz sonra yeniden deneyin.";

// The lock stayed taken: nothing was written. File() is the folder (".").
class FolderBusy : public FileError {
 public:
  FolderBusy() : FileError(".", kFolderBusyReason) {}
};

namespace testing {
// For tests: how long a writer waits (the default when zero).
void SetLockWait(std::chrono::milliseconds wait);
}  // namespace testing

}  // namespace bz
