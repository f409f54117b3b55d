// The new-files list of whole runs on a fixed clock (21 December 1995,
// 09:05:00), against hand-checked goldens: with --new-days 7 the cut-off is
// 14 December 09:05:00, so a file of the 14th is left out and one of the
// 15th listed; the summary and the section headers count only what the list
// holds, the totals block is the whole file database's.
#include "run_fixture.h"

namespace {

const char kBoard[] = R"(
bbs-name "Nordlys BBS"
public-conf 5
conf 0 Main
conf 5 Public
conf 7 Members
dir 0 "General files"
dir 1 "Old games"
dir 2 Utilities
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg IncludePrivate no
cfg Sorted yes
cfg BackupFildir no
cfg UpdateFilelistEntries no
file 0 ZEBRA.ZIP desc="Dated the 15th: new" date=1995-12-15 size=2048 dl=5
file 0 DAY14.ZIP desc="Dated the 14th: before the cut-off" date=1995-12-14 size=1024 dl=1
file 0 AHEAD.ZIP desc="Dated after the run: never new" date=1995-12-22 size=512 dl=0
file 0 TODAY.ZIP desc="Dated today" date=1995-12-21 size=10240 dl=12 mark=0
file 0 PUBLIC.ZIP desc="Public conference, new" date=1995-12-20 size=700 dl=2 conf=5
file 1 DOOM.ZIP desc="Old" date=1995-02-01 size=2394985 dl=9876
file 1 QUAKE.ZIP desc="Old too" date=1995-11-30 size=1234 dl=45
file 2 MEMBERS.ZIP desc="New but private, not listed" date=1995-12-20 size=512 dl=3 conf=7
file 2 TOOL.ZIP desc="Utility of the 18th" date=1995-12-18 size=4096 dl=7
)";

class RunNewFilesTest : public RunFixture {};

TEST_F(RunNewFilesTest, FilesOfTheLastDaysAroundTheCutOff) {
  const struct {
    const char* name;
    const char* settings;
    const char* golden;
  } layouts[] = {
      {"plain", "", "tests/filelist/golden/new_files_plain.txt"},
      {"extended", "cfg ExtendedAscii yes\n", "tests/filelist/golden/new_files_extended.txt"},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    MakeBoard(std::string(kBoard) + layout.settings);
    const RunResult result = Run({"--new-list", BoardPath("NEW.TXT"), "--new-days", "7", "VESKA.CFG"});
    ASSERT_EQ(result.exitCode, 0) << result.console;
    EXPECT_TRUE(MatchesGolden(BoardFile("NEW.TXT"), layout.golden));
    // The FILELIST itself is as without the option.
    const std::string withList = Filelist();
    ASSERT_EQ(Run().exitCode, 0);
    EXPECT_EQ(withList, Filelist());
  }
}

TEST_F(RunNewFilesTest, TheCutOffFollowsTheDays) {
  const struct {
    const char* days;
    std::vector<std::string> names;
  } cases[] = {
      {"1", {"TODAY.ZIP"}},
      {"2", {"PUBLIC.ZIP", "TODAY.ZIP"}},
      {"6", {"PUBLIC.ZIP", "TODAY.ZIP", "TOOL.ZIP"}},
      {"7", {"PUBLIC.ZIP", "TODAY.ZIP", "ZEBRA.ZIP", "TOOL.ZIP"}},
      {"8", {"DAY14.ZIP", "PUBLIC.ZIP", "TODAY.ZIP", "ZEBRA.ZIP", "TOOL.ZIP"}},
  };
  MakeBoard(kBoard);
  for (const auto& c : cases) {
    const RunResult result = Run({"--new-list", BoardPath("NEW.TXT"), "--new-days", c.days, "VESKA.CFG"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(ListedNames(BoardFile("NEW.TXT")), c.names) << c.days << " days";
  }
  // At midnight the cut-off day itself is in.
  now_ = {1995, 12, 21, 0, 0, 0};
  ASSERT_EQ(Run({"--new-list", BoardPath("NEW.TXT"), "--new-days", "7", "VESKA.CFG"}).exitCode, 0);
  EXPECT_EQ(ListedNames(BoardFile("NEW.TXT")),
            (std::vector<std::string>{"DAY14.ZIP", "PUBLIC.ZIP", "TODAY.ZIP", "ZEBRA.ZIP", "TOOL.ZIP"}));
}

}  // namespace
