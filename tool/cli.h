#pragma once
// The league tool's command line: balkovan-lig [--dir DIR] [--format F]
// COMMAND [ARGUMENTS] [OPTIONS]. Reads the data files of the working
// directory (or of --dir); only import and update write.

#include <string>
#include <vector>

namespace bz::lig {

inline constexpr const char* kToolName = "balkovan-lig";

// Runs one command line (args without the program name). What the command
// prints goes to out when it ran: exit status 0, or 1 when update left
// something unapplied; warnings of a command that ran are lines in err. A
// failure leaves out empty and one line in err, and gives exit status 2.
// --dir changes the process's working directory.
int Run(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace bz::lig
