// The summary of directories with none, one and many listed directories,
// the totals' directory count, and the settings lines of the console.
#include <memory>

#include "run_fixture.h"
#include "shared/text.h"
#include "support/hold_process.h"

namespace {

// Holds no file lines: each test adds its own. Conference 5 is public, so a file with conf=5 is
// listed although IncludePrivate is off, while one with conf=7 counts as private.
const char kSettings[] = R"(
bbs-name "Sum BBS"
public-conf 5
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries no
cfg Sorted no
cfg IncludePrivate no
cfg PrivateOnly no
dir 0 Zero
dir 1 One
dir 2 Two
)";

class RunSummaryTest : public RunFixture {
 protected:
  // Lines in board come after the settings and so can override them. The exit code is checked
  // here, which lets callers ignore the result when they only look at the FILELIST.
  RunResult RunBoard(const std::string& board) {
    MakeBoard(std::string(kSettings) + board);
    RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0) << run.console;
    return run;
  }
  // The summary lines between the column head's rule and the sums' rule.
  std::vector<std::string> SummaryBlock() const {
    const std::vector<std::string> lines = SplitCrLf(Filelist());
    std::vector<std::string> block;
    // The first eight lines are the head and the column titles. That count holds only without a
    // LOGO-file, which would push the summary down. A FILELIST shorter than that gives an empty
    // block, and the comparison fails without reading past the end.
    for (size_t i = 8; i < lines.size() && lines[i].find("=====") == std::string::npos; ++i) block.push_back(lines[i]);
    return block;
  }
};

const std::string kSeparator = " " + std::string(77, '-');

TEST_F(RunSummaryTest, NoneOneAndManyDirectories) {
  // With no directory listed the block starts at the separator, and the count reads "0
  // directories"; only 1 takes the singular. In the last case B.ZIP lies in the excluded directory
  // 1, so the sums are 1 + 2 = 3 files and 1 + 2 = 3 downloads.
  struct Case {
    const char* what;
    std::string board;
    std::vector<std::string> block;
  } cases[] = {
      {"none: private files only",
       "file 0 P.ZIP conf=7 size=1024\n",
       {kSeparator, "   0 directories                              0              0K            0"}},
      {"one",
       "file 1 A.ZIP size=2048 dl=3\nfile 2 P.ZIP conf=7\n",
       {"   One                                        1              2K            3", kSeparator,
        "   1 directory                                1              2K            3"}},
      {"many, in visiting order, the excluded directory left out",
       "cfg DirExcluded 1\ncfg DirOrder L\nfile 0 A.ZIP size=1024 dl=1\nfile 1 B.ZIP\nfile 2 C.ZIP conf=5 dl=2\n"
       "file 2 D.ZIP size=1536\n",
       {"   Zero                                       1              1K            1",
        "   Two                                        2              2K            2", kSeparator,
        "   2 directories                              3              3K            3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunBoard(c.board);
    EXPECT_EQ(SummaryBlock(), c.block);
  }
}

TEST_F(RunSummaryTest, TotalsCountEveryDirectoryUpTo256) {
  // The totals follow the highest directory number and not the three directories named: numbers 0
  // to 300 would be 301, and the count stops at 256.
  RunBoard("highest-dir 300\nfile 0 A.ZIP\n");
  EXPECT_NE(Filelist().find("256 directories"), std::string::npos);
  RunBoard("highest-dir 0\nfile 0 A.ZIP\nfile 1 B.ZIP\n");
  const std::string filelist = Filelist();
  // The totals keep the plural even for one directory, where the summary writes "1 directory".
  // That difference makes sure the match is in the totals block.
  EXPECT_NE(filelist.find("  1 directories  "), std::string::npos);
  // B.ZIP is in directory 1, above the highest number 0, so it is not listed.
  EXPECT_EQ(ListedNames(filelist), (std::vector<std::string>{"A.ZIP"}));
}

TEST_F(RunSummaryTest, SettingsLines) {
  // The text in lines is searched as one piece, so it also proves that its lines are neighbours.
  // The case of the LOGO-file that does not exist relies on this: the configuration line is
  // followed directly by "Files to include", with no LOGO line between them.
  struct Case {
    const char* what;
    std::string board;
    std::string lines;
    std::vector<std::string> listed;
  } cases[] = {
      {"private only wins over include private",
       "cfg PrivateOnly yes\ncfg IncludePrivate yes\n",
       "LOGO file            : None\nFiles to include     : ONLY Private files!\n",
       {"PRIV.ZIP"}},
      {"both",
       "cfg IncludePrivate yes\n",
       "Files to include     : Both public and private files!\n",
       {"PUB.ZIP", "CONF5.ZIP", "PRIV.ZIP", "NEW.ZIP", "OLDER.ZIP"}},
      {"a LOGO-file that does not exist has no line",
       "cfg LogoPath \"C:\\BBS\\NOLOGO.TXT\"\n",
       "configuration file : VESKA.CFG\nFiles to include     : Public files!\n",
       {"PUB.ZIP", "CONF5.ZIP", "NEW.ZIP", "OLDER.ZIP"}},
      {"an existing LOGO-file",
       "cfg LogoPath \"C:\\BBS\\LOGO.TXT\"\nblob \"C:\\BBS\\LOGO.TXT\" 3\n",
       "LOGO file            : C:\\BBS\\LOGO.TXT\n",
       {"PUB.ZIP", "CONF5.ZIP", "NEW.ZIP", "OLDER.ZIP"}},
      // The run is on 21 December 1995 at 09:05: the cut-off is 21 November, 09:05.
      {"last month only", "cfg LastMonthOnly yes\n", "Scan last month only : Yes!\n", {"NEW.ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same five files serve all cases, and the listed names are in record order because Sorted
    // is off. For the last month NEW.ZIP of 22 November stays, while OLDER.ZIP, dated on the
    // cut-off day with no time given, falls before 09:05 and is left out.
    const RunResult run = RunBoard(c.board +
                                   "file 0 PUB.ZIP\nfile 0 CONF5.ZIP conf=5\nfile 0 PRIV.ZIP conf=7\n"
                                   "file 1 NEW.ZIP date=1995-11-22\nfile 1 OLDER.ZIP date=1995-11-21\n");
    EXPECT_NE(run.console.find(c.lines), std::string::npos) << run.console;
    EXPECT_EQ(ListedNames(Filelist()), c.listed);
  }
}

// Warnings that do not stop the run, each where the run meets it: the old
// MBBS version right after the banner, a LOGO-file missing or held by
// another program after the settings. The FILELIST is complete all the same.
TEST_F(RunSummaryTest, WarningsInTheirPlaceAndTheRunGoesOn) {
  const std::string banner = "QZ-VESKA v4.02, Filelist generator for MBBS file databases\n";
  // Begins after the LOGO line, because that line differs: it reads None, names the file or is
  // absent, so each case writes it out itself.
  const std::string settings =
      "Files to include     : Public files!\nSorted filelist      : No!\n"
      "Use extended ASCII   : No!\nScan last month only : No!\n";
  const std::string rest =
      "\nReading C:\\BBS\\DATA\\FILDIR\n..\n\nBuilding filelist C:\\BBS\\FILELIST.TXT\n.\n\nAll done!\n";
  const std::string logo = "C:\\BBS\\LOGO.TXT";
  struct Case {
    const char* what;
    std::string board;
    // Also decides which first line the FILELIST must have.
    bool holdLogo;
    std::string console;
  } cases[] = {
      {"MBBS older than v10.0", "config-version 8\n", false,
       banner +
           "\nQZ-VESKA v4.02 needs MBBS v10.0 or better!\n\n\nUsing following info from the configuration file : "
           "VESKA.CFG\nLOGO file            : None\n" +
           settings + rest},
      {"LOGO-file missing", "cfg LogoPath \"" + logo + "\"\n", false,
       banner + "\nUsing following info from the configuration file : VESKA.CFG\n" + settings +
           "Cannot find LOGO-file: " + logo + "\nProceeding without using any header-textfile\n\n" + rest},
      {"LOGO-file held deny-all", "cfg LogoPath \"" + logo + "\"\nblob \"" + logo + "\" 3\n", true,
       banner + "\nUsing following info from the configuration file : VESKA.CFG\nLOGO file            : " + logo +
           "\n" + settings + "Error reading LOGO-file: " + logo + "\nProceeding without using any header-textfile\n\n" +
           rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeBoard(std::string(kSettings) + c.board + "file 0 ONE.ZIP\n");
    // Declared outside the if so that the hold lasts through the run. It ends with the iteration,
    // before the next board is written.
    std::unique_ptr<HeldFile> holder;
    if (c.holdLogo) {
      holder = std::make_unique<HeldFile>(logo, 0x12);
      ASSERT_TRUE(holder->held);
    }
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0);
    // Compares up to and including "All done!" and its line end, 10 characters, and leaves out
    // what follows. If the text is missing, npos + 10 wraps round to 9, so only the first nine
    // characters are compared and the check fails.
    EXPECT_EQ(run.console.substr(0, run.console.find("All done!\n") + 10), c.console);
    const std::vector<std::string> lines = SplitCrLf(Filelist());
    ASSERT_FALSE(lines.empty());
    // Without a LOGO-file the FILELIST begins with the head; the held one leaves its empty line.
    const std::string head =
        std::string(9, ' ') + Centre_String("Listing created on 21/12/1995 at 09:05:00 by ", 61, ' ');
    EXPECT_EQ(lines.front(), c.holdLogo ? "" : head);
    EXPECT_EQ(ListedNames(Filelist()), (std::vector<std::string>{"ONE.ZIP"}));
    EXPECT_EQ(lines.back(), " " + std::string(77, '-')) << "the FILELIST is complete";
  }
}

}  // namespace
