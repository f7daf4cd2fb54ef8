// The bash completion of balkovan-lig, run by bash over the tool as it is
// built: what it offers for a command line, and that it knows every command
// and option the tool's help names.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/work_dir.h"
#include "tests/tool/tool_league.h"
#include "tool/cli.h"

namespace bz {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CompletionTest : public ::testing::Test {
 protected:
  CompletionTest() {
    ToolLeague league;
    league.teams = ToolTeams(2);
    league.matches = RoundRobin(2, 1);
    league.Write(1);
    league.title = "İkinci \"Lig\"";
    league.dataFileName = "IKINCI";
    league.Write(2);
  }

  // What the completion offers when the last of `words` (bash words, quoted
  // as in a script) is being typed, in the working directory.
  std::vector<std::string> Offers(const std::string& words) {
    {
      std::ofstream script("complete.sh");
      script << "source '" BZ_SOURCE_DIR "/tool/balkovan-lig.bash'\n"
             << "COMP_WORDS=(" << words << ")\n"
             << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
             << "_balkovan_lig\n"
             << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    }
    const std::string bin = std::filesystem::path(BZ_TOOL_PROGRAM).parent_path().string();
    FILE* pipe = ::popen(("env -u BALKOVAN_DATA LC_ALL=C.UTF-8 PATH='" + bin +
                          "':\"$PATH\" bash --norc --noprofile complete.sh")
                             .c_str(),
                         "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << words;
    std::vector<std::string> offers = Lines(out);
    if (offers == std::vector<std::string>{""}) offers.clear();
    return offers;
  }

  // The tool's help.
  static std::string Help(const std::vector<std::string>& args) {
    std::string out, err;
    EXPECT_EQ(lig::Run(args, out, err), 0) << err;
    return out;
  }

  TempWorkDir dir_;
};

using Offered = std::vector<std::string>;

TEST_F(CompletionTest, OffersCommandsOptionsFormsAndLeagueNames) {
  std::ofstream("sezon.csv") << "round,home,away\n";
  struct Case {
    const char* words;
    Offered offers;
  };
  for (const Case& c : std::vector<Case>{
           {"balkovan-lig ''",
            {"leagues", "teams", "table", "fixture", "week", "forecast", "odds", "import",
             "update"}},
           {"balkovan-lig f", {"fixture", "forecast"}},
           {"balkovan-lig --format ''", {"text", "csv", "json", "html"}},
           {"balkovan-lig --format = j", {"json"}},
           {"balkovan-lig table 1 --",
            {"--dir", "--format", "--help", "--version", "--week", "--predictions", "--tiebreak"}},
           {"balkovan-lig teams S", {"Süper\\ Lig"}},
           {"balkovan-lig --format csv table ''", {"Süper\\ Lig", "İkinci\\ \\\"Lig\\\""}},
           // A name begun in quotes is offered in them.
           {"balkovan-lig week '\"İk'", {"\"İkinci \\\"Lig\\\"\""}},
           {"balkovan-lig fixture \\'S", {"'Süper Lig'"}},
           // A league's place is the first argument only; leagues takes none.
           {"balkovan-lig week 1 ''", {}},
           {"balkovan-lig leagues ''", {}},
           {"balkovan-lig table 1 --week ''", {}},
           // The values of the options that have names for them.
           {"balkovan-lig table 1 --tiebreak ''", {"goals", "head-to-head"}},
           {"balkovan-lig forecast 1 --model = r", {"results"}},
           {"balkovan-lig odds 1 --model ''", {"results", "strengths"}},
           // Season files where import and update take one, a league before.
           {"balkovan-lig import se", {"sezon.csv"}},
           {"balkovan-lig update S", {"Süper\\ Lig"}},
           {"balkovan-lig --dir . update 1 se", {"sezon.csv"}},
           {"balkovan-lig import sezon.csv --title ''", {}},
           {"balkovan-lig update 1 sezon.csv ''", {}},
       }) {
    EXPECT_EQ(Offers(c.words), c.offers) << c.words;
  }
}

TEST_F(CompletionTest, LeagueNamesComeFromTheFolderOfDir) {
  std::filesystem::create_directory("veri");
  std::filesystem::current_path("veri");
  ToolLeague league;
  league.title = "Verideki Lig";
  league.teams = ToolTeams(2);
  league.matches = RoundRobin(2, 1);
  league.Write();
  std::filesystem::current_path(dir_.Path());
  EXPECT_EQ(Offers("balkovan-lig --dir veri table ''"), Offered{"Verideki\\ Lig"});
  // Bash gives "--dir=veri" as three words, bash-completion as one.
  EXPECT_EQ(Offers("balkovan-lig --dir = veri table V"), Offered{"Verideki\\ Lig"});
  EXPECT_EQ(Offers("balkovan-lig --dir=veri table V"), Offered{"Verideki\\ Lig"});
  EXPECT_EQ(Offers("balkovan-lig --dir yok table ''"), Offered{});
  EXPECT_EQ(Offers("balkovan-lig --dir v"), Offered{"veri"});
}

// A command or option the tool gains is one the completion must know too.
TEST_F(CompletionTest, KnowsEveryCommandAndOptionOfTheHelp) {
  const std::vector<std::string> usage = Lines(Help({"--help"}));
  const auto commandsAt = std::find(usage.begin(), usage.end(), "Komutlar:");
  ASSERT_NE(commandsAt, usage.end());
  const std::vector<std::string> offered = Offers("balkovan-lig ''");
  const std::regex command("^  ([a-z]+)( |$)");
  const std::regex option("^  (--[a-z]+)");
  const std::regex anyOption("--[a-z][a-z-]*");
  for (auto line = commandsAt + 1; line != usage.end() && !line->empty(); ++line) {
    std::smatch name;
    if (!std::regex_search(*line, name, command)) continue;
    EXPECT_NE(std::find(offered.begin(), offered.end(), name[1]), offered.end()) << name[1];
    // Every option a command's help names, in its usage line or its text.
    const std::vector<std::string> options = Offers("balkovan-lig " + name[1].str() + " 1 --");
    const std::string help = Help({name[1], "--help"});
    for (std::sregex_iterator given(help.begin(), help.end(), anyOption), end; given != end;
         ++given) {
      EXPECT_NE(std::find(options.begin(), options.end(), given->str()), options.end())
          << name[1] << " " << given->str();
    }
  }
  for (const std::string& line : usage) {
    std::smatch given;
    if (!std::regex_search(line, given, option)) continue;
    const std::vector<std::string> options = Offers("balkovan-lig --");
    EXPECT_NE(std::find(options.begin(), options.end(), given[1]), options.end()) << given[1];
  }
}

}  // namespace
}  // namespace bz
