#include "platform/files/folder_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace bz {

namespace {

// The one lock of this process: the folder's descriptor and how many
// FolderWriteLock objects share it.
int lockFd = -1;
int lockDepth = 0;
std::chrono::milliseconds lockWait{0};

constexpr std::chrono::milliseconds kDefaultWait{3000};
constexpr std::chrono::milliseconds kRetryPause{10};

constexpr std::string_view kTempPrefix = "BALKOVAN-";
constexpr std::string_view kTempSuffix = ".TMP";

// The process number of a writer's temporary name, 0 for another name.
long ProcessOfTempName(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  const std::string_view digits =
      name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
  long pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Removes the temporary files of writers that no longer run. Under the lock
// no writer is between its steps, and a process that is gone (kill finds no
// such process) will not come back to its file; a number that a live
// process has, whatever it is, keeps its file.
void RemoveLeftoverTemps() {
  DIR* folder = ::opendir(".");
  if (folder == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(folder)) {
    const long pid = ProcessOfTempName(entry->d_name);
    if (pid == 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      leftovers.push_back(entry->d_name);
  }
  ::closedir(folder);
  for (const std::string& name : leftovers) {
    try {
      DeleteFile(name);
    } catch (const FileError&) {
      // Left for the next writer; this one's write does not need the name.
    }
  }
}

}  // namespace

std::string ProcessTempFileName(long pid) {
  return std::string(kTempPrefix) + std::to_string(pid) + std::string(kTempSuffix);
}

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
  RemoveLeftoverTemps();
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
