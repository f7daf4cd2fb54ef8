/*
 * Each wrapper stands in front of a C library function: it looks up the next definition of the
 * same name, calls Step if the call counts, then forwards its arguments. The wrappers share two
 * counters, which DieAtStep sets; while the countdown is not above zero, calls pass through
 * uncounted.
 */
#include "tests/crash/step_hook.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace bz::crash {

namespace {

int countdown = 0;
// Grows only while countdown is above zero, so counting a whole run takes a k larger than its
// steps.
int taken = 0;

// After DieAtStep(3), two calls bring countdown to 2 and 1 and go through; the third brings it to
// 0 and does not return.
void Step() {
  if (countdown <= 0) return;
  ++taken;
  // _exit runs no destructors or atexit handlers and flushes no stdio buffers, so nothing is
  // tidied up on the way out.
  if (--countdown == 0) _exit(kDiedAtStep);
}

template <typename Function>
Function Next(const char* name) {
  // RTLD_NEXT skips this program's own definition; a plain call by name would come back to the
  // wrapper without end.
  void* next = dlsym(RTLD_NEXT, name);
  if (next == nullptr) {
    std::fprintf(stderr, "crash hook: no %s after this program\n", name);
    _exit(127);
  }
  return reinterpret_cast<Function>(next);
}

}  // namespace

void DieAtStep(int k) {
  countdown = k;
  taken = 0;
}

int StepsTaken() { return taken; }

}  // namespace bz::crash

using bz::crash::Next;
using bz::crash::Step;

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  // Looked up once, on the first call, and before Step, so a missing function exits with 127 and
  // not with kDiedAtStep.
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  Step();
  return next(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  Step();
  return next(fd, buf, count, offset);
}

int ftruncate(int fd, off_t length) {
  static const auto next = Next<int (*)(int, off_t)>("ftruncate");
  Step();
  return next(fd, length);
}

int ftruncate64(int fd, off_t length) {
  static const auto next = Next<int (*)(int, off_t)>("ftruncate64");
  Step();
  return next(fd, length);
}

int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  Step();
  return next(fd);
}

int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  Step();
  return next(fd);
}

int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  Step();
  return next(from, to);
}

int link(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  Step();
  return next(from, to);
}

int unlink(const char* name) {
  static const auto next = Next<int (*)(const char*)>("unlink");
  Step();
  return next(name);
}

// Opening counts only when it may create a file; the mode is passed on.
#define BZ_COUNTING_OPEN(function)                                                           \
  int function(const char* name, int flags, ...) {                                           \
    static const auto next = Next<int (*)(const char*, int, ...)>(#function);                \
    va_list args;                                                                            \
    va_start(args, flags);                                                                   \
    const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0; \
    va_end(args);                                                                            \
    if ((flags & O_CREAT) != 0) Step();                                                      \
    return next(name, flags, mode);                                                          \
  }
// The mode is read only with O_CREAT, since callers may leave it out otherwise. Opening an
// existing file with O_CREAT counts too.
BZ_COUNTING_OPEN(open)
BZ_COUNTING_OPEN(open64)

}  // extern "C"
