#pragma once
// The plain system calls the yardsticks of the writing benchmarks are made
// of: a whole buffer written to a descriptor, and a flush of the working
// folder.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace bz::bench {

// Writes all of bytes to fd; false when a write fails.
inline bool WriteAll(int fd, const std::vector<std::byte>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Flushes the working folder's entries to disk; false when that fails.
inline bool FlushFolder() {
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool done = folder >= 0 && ::fsync(folder) == 0;
  if (folder >= 0) ::close(folder);
  return done;
}

}  // namespace bz::bench
