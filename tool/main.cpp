// balkovan-lig: the command-line league tool. Reads the data files of the
// folder it runs in (or of --dir) and prints tables; import and update write
// a league from a season file.

#include <cstdio>
#include <string>
#include <vector>

#include "tool/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int status = bz::lig::Run(args, out, err);
  if (!out.empty() &&
      (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)) {
    err = std::string(bz::lig::kToolName) + ": çıktı yazılamadı\n";
    status = 2;
  }
  if (!err.empty()) std::fputs(err.c_str(), stderr);
  return status;
}
