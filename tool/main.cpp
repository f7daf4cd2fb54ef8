// balkovan-lig: the command-line league tool. Reads the data files of --dir,
// of the folder BALKOVAN_DATA names, of the folder it runs in when that holds
// a registry, or of ~/BalkovanZev, and prints
// tables; import and update write a league from a season file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli.h"
#include "tool/system_errors.h"

namespace {

// Writes a piece of the output to standard output in as few writes as the
// system takes (one, for a file or a pipe with room): false, with errno set,
// when it cannot.
bool WriteAll(std::string_view piece) {
  std::size_t done = 0;
  while (done < piece.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, piece.data() + done, piece.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A pipe takes 64 KiB at a time by default, so that a large report (the
  // JSON fixture of the largest league is 2.4 MB) would go through it in
  // dozens of turns of writer and reader; a larger pipe, where the system
  // allows it, takes it in a few. Nothing else changes for the reader.
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode))
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string err;
  // The output goes out as it is made; once a write fails nothing more is
  // tried, and the failure is the command's.
  int failed = 0;  // the errno of a failed write
  const auto write = [&failed](std::string_view piece) {
    if (failed == 0 && !WriteAll(piece)) failed = errno != 0 ? errno : EIO;
  };
  int status = bz::lig::Run(args, write, err, std::getenv("BALKOVAN_DATA"), std::getenv("HOME"));
  if (failed != 0) {
    err = std::string(bz::lig::kToolName) + ": çıktı yazılamadı: " + bz::lig::SystemReason(failed) +
          "\n";
    status = bz::lig::kFailedStatus;
  }
  if (!err.empty()) std::fputs(err.c_str(), stderr);
  return status;
}
