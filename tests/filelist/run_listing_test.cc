/*
 * Runs the program on one board in plain, extended and extended sorted layout and compares the
 * resulting FILELIST with golden files. A test appends its settings to the board text, MakeBoard
 * writes the board, Run returns exit code and console, and Filelist reads the result back from
 * disk. The tests share the board text and the goldens, so a change to a file line there means new
 * goldens for all of them. The full console is compared for the plain layout, while the extended
 * ones are searched for their settings lines.
 */
#include "run_fixture.h"

namespace {

// Five directories: ranges, an extension chain (directory 2 has only chain
// records), private, excluded, unlistable and marked files, impossible dates.
const char kBoard[] = R"(
bbs-name "Nordlys BBS"
public-conf 5
conf 0 Main
conf 5 Public
conf 7 Members
conf 9 Closed
dir 0 "General files"
dir 1 Games
dir 2 Utilities
dir 3 "Nothing listable"
dir 4 "Sysop only"
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg IncludePrivate yes
cfg Sorted no
cfg BackupFildir no
cfg UpdateFilelistEntries no
cfg ExtendedAscii no
cfg DirExcluded 4
cfg ConfExcluded 9
file 0 RULES.TXT desc="Board rules and how to upload" date=1994-03-15 size=4096 dl=1502
file 0 NEWUSER.ZIP desc="Start kit for new callers" date=1995-11-02 size=88064 dl=97 mark=0
file 0 MEMBERS.ZIP desc="For members only" date=1995-06-01 size=512 dl=3 conf=7
file 0 PUBLIC.ZIP desc="Public conference, marked" date=1995-06-02 size=511 conf=5 mark=3
file 0 HIDDEN.ZIP desc="Not listable" size=10000 dl=5 listable=0
file 1 DOOMSHAR.ZIP desc="Impossible date, big file" date=1994-02-31 size=10239386 dl=12345
file 1 CLOSED.ZIP desc="Excluded conference" size=2048 dl=1 conf=9
file 1 MEMBERS2.ZIP desc="Private and marked" date=0-0-0 size=10239385 dl=9999 conf=7 mark=1
file 3 NOTHING.TXT listable=0 size=1536
file 4 SYSOP.ZIP desc="In an excluded directory" size=1024 dl=2
file 2 CHAIN1.ARJ desc="First chained utility" date=1995-12-20 size=1535 dl=10 chain
file 1 GAMECHN.ZIP desc="Chained game" date=1995-01-01 size=2000000 dl=4 chain
file 2 CHAIN2.ARJ desc="Second chained utility" date=1995-12-21 size=0 dl=0 chain
file 2 ELSEWHERE.ZIP desc="Directory 300" dirnum=300 size=4096 dl=6 chain
file 4 SYSOP2.ZIP desc="Excluded, chained" size=512 chain
)";

class RunListingTest : public RunFixture {};

// No loop way is set here, so this run uses the program's own thread count and limits.
TEST_F(RunListingTest, PlainFilelistAndConsole) {
  MakeBoard(kBoard);
  const RunResult run = Run();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(MatchesGolden(Filelist(), "tests/filelist/golden/run_plain.txt"));
  EXPECT_TRUE(MatchesGolden(run.console, "tests/filelist/golden/run_plain_console.txt"));
}

// Five ways times three layouts make 15 runs against three goldens. If a layout fails in some ways
// only, the fault lies in how the loop shares out its work and not in the layout.
TEST_F(RunListingTest, EveryWayThroughTheLoopGivesTheGoldenFilelists) {
  const struct {
    const char* settings;
    const char* golden;
  } layouts[] = {
      {"", "run_plain.txt"},
      {"cfg ExtendedAscii yes\n", "run_extended.txt"},
      {"cfg ExtendedAscii yes\ncfg Sorted yes\n", "run_extended_sorted.txt"},
  };
  for (const LoopWay& way : kLoopWays) {
    for (const auto& layout : layouts) {
      SCOPED_TRACE(std::string(way.name) + ", " + layout.golden);
      MakeBoard(std::string(kBoard) + layout.settings);
      // Stays in force until the end of the iteration and then puts the default threads and limits
      // back, so no way leaks into the next run.
      const UseLoopWay using_(way);
      const RunResult run = Run();
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_TRUE(MatchesGolden(Filelist(), std::string("tests/filelist/golden/") + layout.golden));
      // The console golden contains the settings lines of the plain layout, so it fits only the
      // run that changes no setting.
      if (*layout.settings == '\0')
        EXPECT_TRUE(MatchesGolden(run.console, "tests/filelist/golden/run_plain_console.txt"));
    }
  }
}

TEST_F(RunListingTest, ExtendedFilelists) {
  struct Case {
    const char* settings;
    const char* golden;
    const char* console;
  } cases[] = {
      {"cfg ExtendedAscii yes\n", "run_extended.txt", "Sorted filelist      : No!\nUse extended ASCII   : Yes!\n"},
      {"cfg ExtendedAscii yes\ncfg Sorted yes\n", "run_extended_sorted.txt",
       "Sorted filelist      : Yes!\nUse extended ASCII   : Yes!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    MakeBoard(std::string(kBoard) + c.settings);
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0);
    const std::string filelist = Filelist();
    EXPECT_TRUE(MatchesGolden(filelist, std::string("tests/filelist/golden/") + c.golden));
    // Every framed line (it starts with a frame or edge byte) is 79 bytes.
    for (const std::string& line : SplitCrLf(filelist)) {
      // Plain char may be signed, which would make bytes from 128 up negative and let the range
      // test below never hold. An empty line counts as a blank and is skipped.
      const auto first = static_cast<unsigned char>(line.empty() ? ' ' : line[0]);
      // 176 to 223 are the shading, box and block characters of code page 437. That code page has
      // one byte per character, so 79 bytes are 79 columns.
      if (first >= 176 && first <= 223) EXPECT_EQ(line.size(), 79u) << ReadableCp437(line);
    }
    EXPECT_NE(run.console.find(c.console), std::string::npos);
  }
}

}  // namespace
