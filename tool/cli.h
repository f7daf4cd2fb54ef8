#pragma once
// The league tool's command line: balkovan-lig [--dir DIR] [--format F]
// COMMAND [ARGUMENTS] [OPTIONS]. Reads the data files of --dir, else of the
// folder BALKOVAN_DATA names, else of the working directory when it holds a
// registry, else of the launcher's folder ~/BalkovanZev; only import and
// update write.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bz::lig {

inline constexpr const char* kToolName = "balkovan-lig";

// The exit status of a command that failed (see Run).
inline constexpr int kFailedStatus = 2;

// Runs one command line (args without the program name). What the command
// prints goes to out when it ran: exit status 0, or 1 when update left
// something unapplied; warnings of a command that ran are lines in err. A
// failure leaves out empty and one line in err, and gives kFailedStatus.
// dataFolder is BALKOVAN_DATA's value (null when it is not set), homeFolder
// HOME's (null: the working directory is the last choice, as tests take it).
// Choosing a folder changes the process's working directory.
int Run(const std::vector<std::string>& args, std::string& out, std::string& err,
        const char* dataFolder = nullptr, const char* homeFolder = nullptr);

// The same, with what the command prints given to write a piece at a time as
// it is made (after everything was read and computed, so that a failure
// prints nothing but its line in err): a large report is never whole in
// memory.
int Run(const std::vector<std::string>& args, const std::function<void(std::string_view)>& write,
        std::string& err, const char* dataFolder = nullptr, const char* homeFolder = nullptr);

}  // namespace bz::lig
