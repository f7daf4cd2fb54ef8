// balkovan-lig: the command-line league tool. Reads the data files of --dir,
// of the folder BALKOVAN_DATA names, of the folder it runs in when that holds
// a registry, or of ~/BalkovanZev, and prints
// tables; import and update write a league from a season file.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tool/cli.h"
#include "tool/system_errors.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int status = bz::lig::Run(args, out, err, std::getenv("BALKOVAN_DATA"), std::getenv("HOME"));
  if (!out.empty() &&
      (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)) {
    err = std::string(bz::lig::kToolName) + ": çıktı yazılamadı: " + bz::lig::SystemReason(errno) +
          "\n";
    status = 2;
  }
  if (!err.empty()) std::fputs(err.c_str(), stderr);
  return status;
}
