// Every orderly stop of the run: its console lines, exit code 1, and the
// previous FILELIST left as it was (no temporary file left behind).
#include <filesystem>

#include "run_fixture.h"
#include "support/hold_process.h"

namespace {

// Tests append lines to this text, and an appended cfg line takes over from the same setting given
// here, as FilelistPath and Sorted do further down. The two file lines become FILDIR records 0 and
// 1.
const char kBoard[] = R"(
bbs-name "Stop BBS"
dir 0 General
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries no
cfg Sorted no
cfg Retries 1
cfg RetryDelay 0
file 0 ONE.ZIP desc="One file" size=1000
file 0 TWO.ZIP desc="Two files" size=2000
)";

// Text that no run writes itself, so a FILELIST that was replaced, emptied or added to no longer
// compares equal.
const char kPrevious[] = "previous FILELIST\r\n";

class RunFailureTest : public RunFixture {
 protected:
  // The old FILELIST goes in after the board, so nothing MakeBoard writes can replace it. Loops
  // call this once per case, which also undoes what the case before changed.
  void PrepareBoard(const std::string& extra) {
    MakeBoard(std::string(kBoard) + extra);
    WriteBoardFile("BBS/FILELIST.TXT", kPrevious);
  }
  // Counting the entries finds a leftover temporary file whatever its name. The iterator does not
  // go down into DATA, so a test may remove or rename files there and the count stays 3.
  void ExpectPreviousFilelistKept() {
    EXPECT_EQ(Filelist(), kPrevious);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BoardPath("BBS"))) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 3) << "BBS holds BBSMAJOR.CNF, DATA and FILELIST.TXT only";
  }
};

const std::string kBanner = "QZ-VESKA v4.02, Filelist generator for MBBS file databases\n";
// Printed once the configuration has been accepted. A stop expected with kBanner alone therefore
// comes before this point, and one expected with both comes after it. Tests that switch a setting
// on patch a copy.
const std::string kSettings =
    "\nUsing following info from the configuration file : VESKA.CFG\n"
    "LOGO file            : None\n"
    "Files to include     : Public files!\n"
    "Sorted filelist      : No!\n"
    "Use extended ASCII   : No!\n"
    "Scan last month only : No!\n";

TEST_F(RunFailureTest, ConfigurationFileStops) {
  // The console is compared whole, so a case also proves that nothing else is printed. File names
  // come out in upper case even when typed in lower case. With no argument the run still finds
  // VESKA.CFG, but the qz-cfg hint repeats the empty argument, hence its two blanks.
  struct Case {
    const char* what;
    std::string extra;
    std::vector<std::string> args;
    std::string console;
  } cases[] = {
      {"not found",
       "",
       {"missing.cfg"},
       kBanner + "\nConfiguration file MISSING.CFG not found!\n\nUsage: QZ-VESKA <Configuration file>\n\n"},
      {"555 bytes, with argument",
       "cfg-size 555\n",
       {"veska.cfg"},
       kBanner + "\nConfiguration file VESKA.CFG must be converted!\n\nType \"qz-cfg VESKA.CFG <enter>\"\n\n"},
      {"555 bytes, no argument",
       "cfg-size 555\n",
       {},
       kBanner + "\nConfiguration file VESKA.CFG must be converted!\n\nType \"qz-cfg  <enter>\"\n\n"},
      {"700 bytes", "cfg-size 700\n", {"VESKA.CFG"}, kBanner + "\nConfiguration file VESKA.CFG is corrupt!\n\n"},
      // A file that opens but whose read fails (the process's own memory at
      // address 0): no I/O error stop, the file is corrupt.
      {"read fails", "", {"/proc/self/mem"}, kBanner + "\nConfiguration file /PROC/SELF/MEM is corrupt!\n\n"},
      {"FILFAT shorter than its three tables",
       "filfat-size 3083\n",
       {"VESKA.CFG"},
       kBanner + "\nFatal Error : C:\\BBS\\DATA\\FILFAT is corrupt!\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrepareBoard(c.extra);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, c.console);
    ExpectPreviousFilelistKept();
  }
}

TEST_F(RunFailureTest, FilfatNotFound) {
  PrepareBoard("");
  // Has to follow PrepareBoard, which writes the FILFAT that is taken away here.
  std::filesystem::remove(BoardPath("BBS/DATA/FILFAT"));
  const RunResult run = Run();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.console, kBanner + "\nFatal Error : C:\\BBS\\DATA\\FILFAT not found!\n");
  ExpectPreviousFilelistKept();
}

TEST_F(RunFailureTest, MbbsConfigurationMissing) {
  // A drive letter without a QZ_DRIVE_ mapping names no file.
  unsetenv("QZ_DRIVE_D");
  // The first path is on the mapped drive but names no file. The second names a file that does
  // exist on C:, so only its drive letter keeps it from being found. Both must give the same
  // message, with the path as configured.
  for (const char* path : {"C:\\BBS\\NONE.CNF", "D:\\BBS\\BBSMAJOR.CNF"}) {
    SCOPED_TRACE(path);
    PrepareBoard(std::string("cfg MbbsConfigPath \"") + path + "\"\n");
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, kBanner + "\nMBBS-Configuration file " + path + " not found!\n\n");
    ExpectPreviousFilelistKept();
  }
}

TEST_F(RunFailureTest, FilelistCannotBeCreated) {
  // The folder NOWHERE does not exist, so the create fails. The expected console has no "Reading"
  // line: the FILELIST is created before FILDIR is read.
  PrepareBoard("cfg FilelistPath \"C:\\NOWHERE\\FILELIST.TXT\"\n");
  const RunResult run = Run();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.console, kBanner + kSettings + "\nUnable to create C:\\NOWHERE\\FILELIST.TXT\n");
  ExpectPreviousFilelistKept();
}

TEST_F(RunFailureTest, FildirLockedForThePass) {
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "extended" : "plain");
    PrepareBoard(extended ? "cfg ExtendedAscii yes\n" : "cfg ExtendedAscii no\n");
    // Taken after PrepareBoard, which has to write FILDIR first, and kept in a local so that the
    // hold covers the whole run. The check of held below stops the test if there is no hold to
    // test against.
    HeldFile holder("C:\\BBS\\DATA\\FILDIR", 0x12);  // read-write, deny all
    ASSERT_TRUE(holder.held);
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 1);
    std::string settings = kSettings;
    // "No!" stands in three settings lines, so the search includes the label. The 13 characters
    // replaced are "ASCII   : No!" exactly.
    if (extended) settings.replace(settings.find("ASCII   : No!"), 13, "ASCII   : Yes!");
    EXPECT_EQ(run.console, kBanner + settings + "\nReading C:\\BBS\\DATA\\FILDIR\n\n" +
                               (extended ? "FILDIR is very heavily accessed or locked at the moment!\n"
                                         : "FILDIR is very heavily accessed at the moment!\n") +
                               "\nTerminating QZ-VESKA.\nPlease re-run QZ-VESKA when FILDIR is less busy.\n");
    ExpectPreviousFilelistKept();
  }
}

TEST_F(RunFailureTest, FildirGoneForTheLoop) {
  // FILDIR taken away while the pass reads it (at the pass's first look at
  // the clock): the pass completes, the directory loop cannot open it.
  PrepareBoard("cfg LastMonthOnly yes\n");
  int clockReads = 0;
  SetClockForTests([&] {
    // Exactly the second reading, not the second and later ones: another rename would find no
    // FILDIR and throw.
    if (++clockReads == 2) std::filesystem::rename(BoardPath("BBS/DATA/FILDIR"), BoardPath("BBS/DATA/FILDIR.GONE"));
    return now_;
  });
  const RunResult run = Run();
  EXPECT_EQ(run.exitCode, 1);
  std::string settings = kSettings;
  settings.replace(settings.find("only : No!"), 10, "only : Yes!");
  EXPECT_EQ(run.console, kBanner + settings +
                             "\nReading C:\\BBS\\DATA\\FILDIR\n..\n\n"
                             "\nFILDIR is very heavily accessed or locked!\n"
                             "\nTerminating QZ-VESKA.\nPlease re-run QZ-VESKA when FILDIR is less busy.\n");
  ExpectPreviousFilelistKept();
}

// The lines before the failing record are written (unsorted, the header's
// "." shows); sorted, nothing of the directory is, whichever way the loop goes.
TEST_F(RunFailureTest, RangeRecordBehindTheEndIsAShortRead) {
  for (const bool sorted : {false, true}) {
    for (const LoopWay& way : kLoopWays) {
      SCOPED_TRACE(std::string(way.name) + (sorted ? ", sorted" : ""));
      // The board has only records 0 and 1, so a range that finishes at 5 sends the loop past the
      // end of FILDIR.
      PrepareBoard(std::string("fat 0 finish=5\n") + (sorted ? "cfg Sorted yes\n" : ""));
      const UseLoopWay using_(way);
      // The cause goes to standard error and not to the captured console, so it needs its own
      // capture around the run. It is collected before the checks, which ends the capture on every
      // path.
      testing::internal::CaptureStderr();
      const RunResult run = Run();
      const std::string stderrText = testing::internal::GetCapturedStderr();
      // A failed read ends with 100, unlike the stops above, which end with 1.
      EXPECT_EQ(run.exitCode, 100);
      EXPECT_NE(stderrText.find("FILDIR"), std::string::npos) << stderrText;
      const std::string ending =
          sorted ? "Building filelist C:\\BBS\\FILELIST.TXT\n" : "Building filelist C:\\BBS\\FILELIST.TXT\n.";
      // Comparing the end of the console shows that nothing follows the last progress output,
      // neither a further dot nor "All done!".
      EXPECT_TRUE(run.console.ends_with(ending)) << run.console;
      ExpectPreviousFilelistKept();
    }
  }
}

}  // namespace
