// The small files beside a league's records (its tie-break rule, a printable
// page): read back as written, and under a fault at any step of the write
// the name carries the old contents or the new ones, never a part, and no
// temporary file is left.

#include "data/small_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/replace.h"
#include "data/tiebreak_file.h"
#include "tests/support/work_dir.h"

namespace bz {
namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& name) {
  const auto bytes = ReadBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& name, const std::string& text) {
  WriteBytes(name, std::vector<unsigned char>(text.begin(), text.end()));
}

TEST(TieBreakFileTest, RoundTripsAndReadsAnythingElseAsGoals) {
  TempWorkDir dir;
  EXPECT_EQ(TieBreakFileName("SUPERLIG.DAT"), "SUPERLIG.KUR");
  EXPECT_EQ(ReadTieBreak("SUPERLIG.KUR"), TieBreak::Goals);  // no file yet
  SaveTieBreak("SUPERLIG.KUR", TieBreak::HeadToHead);
  EXPECT_EQ(Text("SUPERLIG.KUR"), "head-to-head\n");
  EXPECT_EQ(ReadTieBreak("SUPERLIG.KUR"), TieBreak::HeadToHead);
  SaveTieBreak("SUPERLIG.KUR", TieBreak::Goals);
  EXPECT_EQ(Text("SUPERLIG.KUR"), "goals\n");

  struct Case {
    const char* contents;
    TieBreak rule;
  };
  for (const Case& c :
       {Case{"head-to-head", TieBreak::HeadToHead}, Case{"head-to-head\r\n", TieBreak::HeadToHead},
        Case{"Head-To-Head\n", TieBreak::Goals}, Case{"head-to-headx\n", TieBreak::Goals},
        Case{"", TieBreak::Goals}, Case{"\n", TieBreak::Goals}}) {
    WriteText("SUPERLIG.KUR", c.contents);
    EXPECT_EQ(ReadTieBreak("SUPERLIG.KUR"), c.rule) << '"' << c.contents << '"';
  }
  // A large file is not a rule file, whatever it begins with.
  WriteText("SUPERLIG.KUR", "head-to-head\n" + std::string(100, 'x'));
  EXPECT_EQ(ReadTieBreak("SUPERLIG.KUR"), TieBreak::Goals);
}

TEST(SmallFileTest, AReplacementKeepsTheFilesPermissionBits) {
  TempWorkDir dir;
  WriteText("lig1.html", "old");
  fs::permissions("lig1.html", fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::group_write);
  SaveSmallFile("lig1.html", "new page");
  EXPECT_EQ(Text("lig1.html"), "new page");
  EXPECT_EQ(fs::status("lig1.html").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write);
}

struct FaultCase {
  const char* step;
  bool onTemp;    // the step fails on the temporary file (else on the target)
  bool existing;  // a file of the name is there before
  bool lands;     // the new contents carry the name in the end
};
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.step << (c.existing ? " replacing" : " creating");
}

class SmallFileFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SmallFileFaultTest, TheNameCarriesTheOldFileOrTheNewOneAndNoTemporaryIsLeft) {
  const FaultCase& c = GetParam();
  TempWorkDir dir;
  const std::string name = "SUPERLIG.KUR";
  if (c.existing) WriteText(name, "goals\n");
  testing::FailStep(c.step, c.onTemp ? OwnTempFileName() : name);
  EXPECT_THROW(SaveTieBreak(name, TieBreak::HeadToHead), FileError);
  testing::ClearFailures();
  if (c.lands) {
    EXPECT_EQ(Text(name), "head-to-head\n");
  } else if (c.existing) {
    EXPECT_EQ(Text(name), "goals\n");
  } else {
    EXPECT_FALSE(fs::exists(name));
  }
  EXPECT_FALSE(fs::exists(OwnTempFileName()));
  // The next save works.
  SaveTieBreak(name, TieBreak::HeadToHead);
  EXPECT_EQ(ReadTieBreak(name), TieBreak::HeadToHead);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SmallFileFaultTest,
    ::testing::Values(
        FaultCase{"open", true, false, false}, FaultCase{"write", true, false, false},
        FaultCase{"shortwrite", true, false, false}, FaultCase{"sync", true, false, false},
        FaultCase{"close", true, false, false}, FaultCase{"rename", true, false, false},
        FaultCase{"syncdir", false, false, true}, FaultCase{"open", true, true, false},
        FaultCase{"write", true, true, false}, FaultCase{"shortwrite", true, true, false},
        FaultCase{"sync", true, true, false}, FaultCase{"close", true, true, false},
        FaultCase{"access", true, true, false}, FaultCase{"rename", true, true, false},
        FaultCase{"syncdir", false, true, true}));

}  // namespace
}  // namespace bz
