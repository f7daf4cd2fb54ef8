#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace bz {

namespace {

// The one lock of this process: the folder's descriptor and how many
// FolderWriteLock objects share it.
int lockFd = -1;
int lockDepth = 0;
std::chrono::milliseconds lockWait{0};

constexpr std::chrono::milliseconds kDefaultWait{3000};
constexpr std::chrono::milliseconds kRetryPause{10};

}  // namespace

std::chrono::milliseconds FolderWriteLock::Wait() {
  return lockWait.count() > 0 ? lockWait : kDefaultWait;
}

FolderWriteLock::FolderWriteLock() {
  if (lockDepth > 0) {
    ++lockDepth;
    return;
  }
  // The folder itself carries the lock, so no file of the folder is needed
  // for it and none is left behind.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw FileError(".", std::strerror(errno));
  const auto deadline = std::chrono::steady_clock::now() + Wait();
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (error == EWOULDBLOCK) throw FolderBusy();
      throw FileError(".", std::strerror(error));
    }
    std::this_thread::sleep_for(kRetryPause);
  }
  lockFd = fd;
  lockDepth = 1;
}

FolderWriteLock::~FolderWriteLock() {
  if (--lockDepth > 0) return;
  ::close(lockFd);  // closing the last descriptor releases the lock
  lockFd = -1;
}

namespace testing {
void SetLockWait(std::chrono::milliseconds wait) { lockWait = wait; }
}  // namespace testing

}  // namespace bz
