// qz-veska run as a nightly job runs it: its own process, the options of
// its command line, the cause of every failure stop and warning on standard
// error, and the exit codes a script tells them apart by.
#include <limits.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "filelist/run/veska_options.h"
#include "run_fixture.h"
#include "support/hold_process.h"
#include "support/process_run.h"

namespace {

// The smallest board that a run finishes on without a warning. Tests append lines to it, and a
// later cfg line for the same field replaces the one here. One try and no delay keep the tests
// with a held file short. Directory 0 holds 2 files, 3000 bytes and 7 downloads, which the summary
// test counts on.
const char kBoard[] = R"(
bbs-name "Job BBS"
dir 0 General
dir 1 Games
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries no
cfg Sorted no
cfg Retries 1
cfg RetryDelay 0
file 0 ONE.ZIP desc="One file" size=1000 dl=3
file 0 TWO.ZIP desc="Two files" size=2000 dl=4
file 1 GAME.ZIP desc="A game" size=50000 dl=10
)";

const std::string kBusy = "busy (another program holds it with a sharing lock)";

// Runs the built program as a separate process on a board made for the test. PrepareBoard has to
// come first: it sets board_, which Veska passes on as the board's folder and InBoard puts into
// the expected texts.
class CommandLineRunTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    // A drive D: mapped in the tester's own environment would be inherited by the program, and the
    // "not mapped" case would then fail for another reason.
    unsetenv("QZ_DRIVE_D");
  }
  void PrepareBoard(const std::string& extra = "") {
    // Tests call this in a loop, so the board of the previous round goes first; a FILELIST, a
    // backup or changed file modes left over would otherwise reach the next case.
    std::filesystem::remove_all(dir_.Path("board"));
    // The extra lines go last so that they win over the settings in kBoard.
    MakeBoard(std::string(kBoard) + extra);
    board_ = BoardPath("");
    // The expected texts are written "$B/BBS/...", so a slash left at the end would be doubled.
    board_.pop_back();  // no trailing slash
  }
  ProcessResult Veska(std::vector<std::string> args, bool merged = false, bool asNobody = false,
                      uint64_t fileSizeLimit = 0) {
    // The arguments are taken by value, so putting the program name in front leaves the caller's
    // list as it was.
    args.insert(args.begin(), "qz-veska");
    return RunBuiltProgram({args, board_, merged, asNobody, fileSizeLimit});
  }
  // The text with every "$B" replaced by the board's host folder.
  std::string InBoard(std::string text) const {
    // Each search starts again from the beginning, which ends only as long as the board's own path
    // does not contain "$B".
    for (size_t at; (at = text.find("$B")) != std::string::npos;) text.replace(at, 2, board_);
    return text;
  }
  std::string board_;
};

// Every file below the folder with its bytes, mode and modification time.
std::map<std::string, std::string> FolderState(const std::string& folder) {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st {};
    // lstat describes a symbolic link itself and not what it points to. The access time is left
    // out of the state below, so merely reading a file does not count as a change.
    lstat(entry.path().c_str(), &st);
    std::string bytes;
    // Folders are recorded too, without bytes: their mode and modification time still show when
    // something was added or taken away inside them. The top folder itself is not among the
    // entries.
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The time goes down to nanoseconds, so a file rewritten with the same bytes within the same
    // second still differs.
    state[entry.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                   std::to_string(st.st_mtim.tv_nsec) + " " + bytes;
  }
  return state;
}

// A way to make a run stop: the extra lines are built into the board first, then the named file is
// removed, then the program runs. The cause is the whole of standard error, not a part of it.
struct CauseCase {
  const char* what;
  std::string extra;    // lines added to the board
  const char* removed;  // a file of the board taken away; nullptr for none
  std::vector<std::string> args;
  int exitCode;
  std::string cause;  // standard error, "$B" for the board's folder
};

TEST_F(CommandLineRunTest, EveryFailureStopHasItsCauseOnStandardError) {
  // The sizes mark the borders between causes: 555 bytes is recognised as the old form, while 700
  // is neither that nor the full 739 and counts as corrupt; a FILFAT of 3083 bytes is one short of
  // its tables. The name given as missing.cfg is looked up and reported in capitals.
  const CauseCase cases[] = {
      {"configuration file missing",
       "",
       nullptr,
       {"missing.cfg"},
       1,
       "qz-veska: cannot open configuration file MISSING.CFG ($B/MISSING.CFG): No such file or directory\n"},
      {"configuration file of the old form",
       "cfg-size 555\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot use configuration file VESKA.CFG ($B/VESKA.CFG): the record is in the old 555-byte "
       "form; convert it with qz-cfg\n"},
      {"configuration file short",
       "cfg-size 700\n",
       nullptr,
       {},
       1,
       "qz-veska: corrupt configuration file VESKA.CFG ($B/VESKA.CFG): 700 bytes, the record has 739\n"},
      {"MBBS configuration on a drive not mapped",
       "cfg MbbsConfigPath \"D:\\BBS\\BBSMAJOR.CNF\"\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot open MBBS configuration file D:\\BBS\\BBSMAJOR.CNF (drive D: is not mapped (set "
       "QZ_DRIVE_D or add D= to the drive file))\n"},
      {"MBBS configuration missing",
       "cfg MbbsConfigPath \"C:\\BBS\\NONE.CNF\"\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot open MBBS configuration file C:\\BBS\\NONE.CNF ($B/BBS/NONE.CNF): No such file or "
       "directory\n"},
      {"MBBS configuration in a folder that is missing",
       "cfg MbbsConfigPath \"C:\\GONE\\SUB\\BBS.CNF\"\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot open MBBS configuration file C:\\GONE\\SUB\\BBS.CNF ($B/GONE/SUB/BBS.CNF): No such file "
       "or directory\n"},
      {"FILFAT missing",
       "",
       "BBS/DATA/FILFAT",
       {},
       1,
       "qz-veska: cannot open FILFAT C:\\BBS\\DATA\\FILFAT ($B/BBS/DATA/FILFAT): No such file or directory\n"},
      {"FILFAT short",
       "filfat-size 3083\n",
       nullptr,
       {},
       1,
       "qz-veska: corrupt FILFAT C:\\BBS\\DATA\\FILFAT ($B/BBS/DATA/FILFAT): 3083 bytes, its three tables need "
       "3084\n"},
      {"MBBS configuration not named",
       "cfg MbbsConfigPath \"\"\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot open MBBS configuration file (no name is set)\n"},
      {"FILELIST folder missing",
       "cfg FilelistPath \"C:\\NOWHERE\\FILELIST.TXT\"\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot create FILELIST C:\\NOWHERE\\FILELIST.TXT ($B/NOWHERE/FILELIST.TXT): No such file or "
       "directory\n"},
      {"FILELIST is a folder",
       "cfg FilelistPath \"C:\\BBS\\DATA\"\n",
       nullptr,
       {},
       1,
       "qz-veska: cannot create FILELIST C:\\BBS\\DATA ($B/BBS/DATA): Is a directory\n"},
      {"FILDIR missing",
       "",
       "BBS/DATA/FILDIR",
       {},
       1,
       "qz-veska: cannot open FILDIR C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR): No such file or directory\n"},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.what);
    PrepareBoard(c.extra);
    // The path is relative to the board's host folder, with forward slashes, unlike the DOS names
    // in the settings.
    if (c.removed != nullptr) std::filesystem::remove(BoardPath(c.removed));
    const ProcessResult run = Veska(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Compared whole, so a second message or a missing line end fails as well as a wrong cause.
    EXPECT_EQ(run.err, InBoard(c.cause));
  }
}

// A drive mapped to a folder whose name is longer than the system takes,
// and a file where a folder should be: the system's reason, not "busy".
TEST_F(CommandLineRunTest, NamesTheSystemRefusesHaveItsReason) {
  PrepareBoard("cfg MbbsConfigPath \"E:\\BBSMAJOR.CNF\"\n");
  // Grows seven characters at a time until it is past the limit: with a PATH_MAX of 4096 it stops
  // at 4102. No such folder has to exist, since the system refuses the name for its length.
  std::string longFolder;
  while (longFolder.size() <= PATH_MAX) longFolder += "/folder";
  // The mapping reaches the program through the environment it inherits. It is taken back straight
  // after the run, before the checks, so that no later test sees a drive E:.
  setenv("QZ_DRIVE_E", longFolder.c_str(), 1);
  const ProcessResult tooLong = Veska({});
  unsetenv("QZ_DRIVE_E");
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.err, "qz-veska: cannot open MBBS configuration file E:\\BBSMAJOR.CNF (" + longFolder +
                             "/BBSMAJOR.CNF): File name too long\n");

  // VESKA.CFG is an ordinary file of the board, so using it as a folder gives "Not a directory"
  // instead of "No such file or directory".
  PrepareBoard("cfg MbbsConfigPath \"C:\\VESKA.CFG\\BBSMAJOR.CNF\"\n");
  const ProcessResult notFolder = Veska({});
  EXPECT_EQ(notFolder.exitCode, 1);
  EXPECT_EQ(notFolder.err, InBoard("qz-veska: cannot open MBBS configuration file C:\\VESKA.CFG\\BBSMAJOR.CNF "
                                   "($B/VESKA.CFG/BBSMAJOR.CNF): Not a directory\n"));
}

// A sharing lock is "busy"; the same file missing or unreadable says so.
TEST_F(CommandLineRunTest, BusyOnlyWhenASharingLockRefusedTheOpen) {
  PrepareBoard();
  {
    // The block sets how long the lock lasts: the holder lets go at its end, and the next block
    // then meets a FILDIR that is free.
    HeldFile holder("C:\\BBS\\DATA\\FILDIR", 0x12);  // read-write, deny all
    // Without the lock the run would simply succeed and the checks below would say nothing about
    // busy files, so the test stops here.
    ASSERT_TRUE(holder.held);
    const ProcessResult run = Veska({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              InBoard("qz-veska: cannot open FILDIR C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR): " + kBusy + "\n"));
    // The console shows this same sentence when FILDIR is missing, as the quiet test has it, so
    // only standard error tells the two situations apart.
    EXPECT_NE(run.out.find("FILDIR is very heavily accessed at the moment!"), std::string::npos);
  }
  {
    HeldFile holder("C:\\VESKA.CFG", 0x12);
    ASSERT_TRUE(holder.held);
    const ProcessResult run = Veska({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, InBoard("qz-veska: cannot open configuration file VESKA.CFG ($B/VESKA.CFG): " + kBusy + "\n"));
  }
}

// Files the user cannot read, run as nobody on a board in a fresh folder
// under /tmp that nobody may enter.
TEST_F(CommandLineRunTest, UnreadableFilesAreNotBusy) {
  struct Case {
    const char* file;
    std::string cause;
  } cases[] = {
      {"VESKA.CFG", "qz-veska: cannot open configuration file VESKA.CFG ($B/VESKA.CFG): Permission denied\n"},
      {"BBS/BBSMAJOR.CNF",
       "qz-veska: cannot open MBBS configuration file C:\\BBS\\BBSMAJOR.CNF ($B/BBS/BBSMAJOR.CNF): Permission "
       "denied\n"},
      {"BBS/DATA/FILFAT",
       "qz-veska: cannot open FILFAT C:\\BBS\\DATA\\FILFAT ($B/BBS/DATA/FILFAT): Permission denied\n"},
      {"BBS/DATA/FILDIR",
       "qz-veska: cannot open FILDIR C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR): Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh board for each file, since the mode 0 set below would otherwise still block the file
    // of the round before.
    PrepareBoard();
    // The user nobody must be able to pass through the temporary folder; otherwise the run would
    // fail on the first file whatever the case is about.
    chmod(dir_.path.c_str(), 0755);
    chmod(BoardPath("BBS").c_str(), 0777);  // the FILELIST is created before FILDIR is read
    // Mode 0 does not stop root from reading, which is why the run below is made as nobody even
    // when the tests run as root.
    chmod(BoardPath(c.file).c_str(), 0);
    const ProcessResult run = Veska({}, false, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, InBoard(c.cause));
  }
}

// Something that goes wrong without stopping the run. The console line may stand anywhere in
// standard output, while the cause must be the whole of standard error.
struct WarningCase {
  const char* what;
  std::string extra;
  uint8_t holdFildir;  // a sharing mode FILDIR is held in during the run; 0 for none
  std::string consoleLine;
  std::string cause;
  uint64_t fileSizeLimit = 0;  // the largest file the run may write; 0 for no limit
};

// Lines of count more files in directory 0: FILDIR grows by 256 bytes a
// file, the FILELIST by one line.
std::string MoreFiles(int count) {
  std::string lines;
  // Numbered names keep the files apart, and a count of 0 adds nothing. Together with the three
  // files of kBoard, 62 more would already do for the write limit used below: 65 records make
  // 16640 bytes, more than 16384.
  for (int i = 0; i < count; ++i) lines += "file 0 MORE" + std::to_string(i) + ".ZIP size=1\n";
  return lines;
}

TEST_F(CommandLineRunTest, WarningsHaveTheirCauseAndExitThreeWithStrict) {
  // In the last case the holder lets the run read FILDIR, so the list is finished, but its opening
  // for the update is refused. That board also lists FILELIST.TXT as a file, because without such
  // an entry there would be nothing to update.
  const WarningCase cases[] = {
      {"backup folder missing", "cfg BackupFildir yes\ncfg BackupPath \"C:\\NONE\\FILDIR.BAK\"\n", 0,
       "Unable to create C:\\NONE\\FILDIR.BAK\n",
       "qz-veska: backup not made: cannot create C:\\NONE\\FILDIR.BAK ($B/NONE/FILDIR.BAK): No such file or "
       "directory\n"},
      // FILDIR (103 records, 26368 bytes) is larger than the run may write a
      // file; the FILELIST and the console's output are not.
      {"backup copy cut short by a write error",
       MoreFiles(100) + "cfg BackupFildir yes\ncfg BackupPath \"C:\\BBS\\FILDIR.BAK\"\n", 0,
       "Error while copying C:\\BBS\\DATA\\FILDIR to C:\\BBS\\FILDIR.BAK\n",
       "qz-veska: backup not made: error while copying C:\\BBS\\DATA\\FILDIR to C:\\BBS\\FILDIR.BAK "
       "($B/BBS/FILDIR.BAK): the copy could not be completed; the previous backup is kept: File too large\n",
       16384},
      {"LOGO-file missing", "cfg LogoPath \"C:\\BBS\\LOGO.TXT\"\n", 0, "Cannot find LOGO-file: C:\\BBS\\LOGO.TXT\n",
       "qz-veska: LOGO-file not read: C:\\BBS\\LOGO.TXT ($B/BBS/LOGO.TXT): No such file or directory\n"},
      {"FILDIR written by another program", "cfg UpdateFilelistEntries yes\nfile 0 FILELIST.TXT size=1\n", 0x42,
       "Date & Size of filelist(s) NOT updated\n",
       "qz-veska: FILDIR not updated: cannot open C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR): " + kBusy + "\n"},
  };
  for (const WarningCase& c : cases) {
    for (const bool strict : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (strict ? ", strict" : ""));
      // Built anew for both rounds: the first run has already written its FILELIST, and the strict
      // run should start from the same state.
      PrepareBoard(c.extra);
      // Declared inside the loop so that the lock is gone before the next round removes and
      // rebuilds the board. It is taken after PrepareBoard because the file has to exist first.
      std::unique_ptr<HeldFile> holder;
      if (c.holdFildir != 0) {
        holder = std::make_unique<HeldFile>("C:\\BBS\\DATA\\FILDIR", c.holdFildir);
        ASSERT_TRUE(holder->held);
      }
      const ProcessResult run = Veska(strict ? std::vector<std::string>{"--strict"} : std::vector<std::string>{}, false,
                                      false, c.fileSizeLimit);
      // Only the exit code depends on --strict; the messages checked below are the same in both
      // rounds.
      EXPECT_EQ(run.exitCode, strict ? 3 : 0);
      EXPECT_EQ(run.err, InBoard(c.cause));
      EXPECT_NE(run.out.find(c.consoleLine), std::string::npos) << run.out;
      // The closing line shows that the run went on to its end in spite of the warning.
      EXPECT_NE(run.out.find("All done!"), std::string::npos);
    }
  }
}

// No warning: --strict changes nothing.
TEST_F(CommandLineRunTest, StrictRunWithoutAWarningExitsZero) {
  PrepareBoard("cfg UpdateFilelistEntries yes\n");  // no FILELIST entry: "No matching files", no warning
  const ProcessResult run = Veska({"--strict"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("No matching files in FILDIR!"), std::string::npos);
}

// Both streams in one log: the cause after progress dots starts a line.
TEST_F(CommandLineRunTest, CauseAfterProgressDotsStartsOnANewLineInOneLog) {
  // The board has three records, numbered 0 to 2, so a range that finishes at 5 leads the run to
  // record 3, the first that is not there.
  PrepareBoard("fat 0 finish=5\n");  // a range record behind the end of FILDIR
  const ProcessResult merged = Veska({}, true);
  EXPECT_EQ(merged.exitCode, 100);
  // With both streams in one place, the program ends the line of dots before it writes the cause;
  // without that the message would stick to the last dot.
  EXPECT_TRUE(
      merged.out.ends_with(InBoard("Building filelist C:\\BBS\\FILELIST.TXT\n.\nqz-veska: "
                                   "C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR): record 3 cannot be read whole\n")))
      << merged.out;
  const ProcessResult apart = Veska({});
  EXPECT_EQ(apart.exitCode, 100);
  // With the streams apart, standard output stops right after the dot: no line break is added
  // there, as the cause goes elsewhere.
  EXPECT_TRUE(apart.out.ends_with("Building filelist C:\\BBS\\FILELIST.TXT\n.")) << apart.out;
  EXPECT_EQ(apart.err,
            InBoard("qz-veska: C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR): record 3 cannot be read whole\n"));
}

TEST_F(CommandLineRunTest, QuietShowsOnlyFailuresAndWarnings) {
  for (const char* option : {"-q", "--quiet"}) {
    SCOPED_TRACE(option);
    PrepareBoard();
    const ProcessResult clean = Veska({option});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "");
    // Quiet concerns the console alone; the FILELIST is written as usual.
    EXPECT_NE(Filelist().find("GAME.ZIP"), std::string::npos);

    PrepareBoard("cfg LogoPath \"C:\\BBS\\LOGO.TXT\"\n");
    const ProcessResult warned = Veska({option});
    // A warning alone leaves the exit code at 0, since --strict is not given.
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.out, "Cannot find LOGO-file: C:\\BBS\\LOGO.TXT\nProceeding without using any header-textfile\n\n");
    EXPECT_NE(warned.err.find("LOGO-file not read"), std::string::npos);

    PrepareBoard();
    std::filesystem::remove(BoardPath("BBS/DATA/FILDIR"));
    const ProcessResult stopped = Veska({"VESKA.CFG", option});  // options may follow the operand
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.out,
              "\nFILDIR is very heavily accessed at the moment!\n\nTerminating QZ-VESKA.\n"
              "Please re-run QZ-VESKA when FILDIR is less busy.\n");
  }
}

TEST_F(CommandLineRunTest, SummaryIsTheLastLine) {
  // Leaving out directory 1 makes the totals differ from those of the whole board: 2 files, 1000 +
  // 2000 bytes shown as 3 kbytes, and 3 + 4 = 7 downloads.
  PrepareBoard("cfg DirExcluded 1\n");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "with the console");
    const ProcessResult run =
        Veska(quiet ? std::vector<std::string>{"--summary", "-q"} : std::vector<std::string>{"--summary"});
    EXPECT_EQ(run.exitCode, 0);
    // Read after the run, because the summary reports the size of the FILELIST just written.
    const std::string bytes = std::to_string(Filelist().size());
    // The optional first group takes in the console's output up to a line break; it uses [\s\S]
    // because a dot does not match line breaks. The seconds vary from run to run, so only their
    // form with two decimals is fixed.
    const std::regex last("([\\s\\S]*\n)?qz-veska: files=2 directories=1 kbytes=3 downloads=7 bytes=" + bytes +
                          " seconds=[0-9]+\\.[0-9][0-9]\n");
    // regex_match has to cover the whole output, so nothing may follow the summary line.
    EXPECT_TRUE(std::regex_match(run.out, last)) << run.out;
    // The first line break being the last character means that there is exactly one line.
    if (quiet) EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "only the summary line";
  }
}

TEST_F(CommandLineRunTest, CheckWritesNothingAndTellsWhereTheRunWouldWrite) {
  // Backup, update and LOGO file are all switched on and the board has a FILELIST.TXT entry, so a
  // check that went on to do the work would have several places to leave a trace.
  PrepareBoard(
      "cfg BackupFildir yes\ncfg BackupPath \"C:\\BBS\\FILDIR.BAK\"\ncfg UpdateFilelistEntries yes\n"
      "cfg LogoPath \"C:\\BBS\\LOGO.TXT\"\nblob C:\\BBS\\LOGO.TXT 20\nfile 0 FILELIST.TXT size=1\n");
  const auto before = FolderState(board_);
  const ProcessResult run = Veska({"--check"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(
      run.out.ends_with(InBoard("\nConfiguration file   : VESKA.CFG ($B/VESKA.CFG)\n"
                                "MBBS-Configuration   : C:\\BBS\\BBSMAJOR.CNF ($B/BBS/BBSMAJOR.CNF)\n"
                                "FILFAT               : C:\\BBS\\DATA\\FILFAT ($B/BBS/DATA/FILFAT)\n"
                                "FILDIR               : C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR)\n"
                                "LOGO file            : C:\\BBS\\LOGO.TXT ($B/BBS/LOGO.TXT)\n"
                                "FILELIST goes to     : C:\\BBS\\FILELIST.TXT ($B/BBS/FILELIST.TXT)\n"
                                "Backup goes to       : C:\\BBS\\FILDIR.BAK ($B/BBS/FILDIR.BAK)\n"
                                "Update of            : C:\\BBS\\DATA\\FILDIR ($B/BBS/DATA/FILDIR)\n"
                                "\nCheck done: a run can start.\n")))
      << run.out;
  // Since folder times are part of the state, a file created under BBS and removed again should
  // show here too.
  EXPECT_EQ(FolderState(board_), before);
}

// The DOS names it shows are the board's bytes in the run's code page.
TEST_F(CommandLineRunTest, CheckShowsTheNamesInTheRunsCodePage) {
  const struct {
    const char* codepage;
    const char* shown;  // byte 155 of the FILELIST's name
  } cases[] = {{"437", "\xC2\xA2"}, {"865", "\xC3\xB8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codepage);
    PrepareBoard("cfg FilelistPath \"C:\\BBS\\FIL¢.TXT\"\n");  // byte 155
    const ProcessResult run = Veska({"--check", "--codepage", c.codepage});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The text is compared up to the opening bracket; how the host spells this name is left out of
    // the test.
    EXPECT_NE(run.out.find(std::string("FILELIST goes to     : C:\\BBS\\FIL") + c.shown + ".TXT ("), std::string::npos)
        << run.out;
  }
}

TEST_F(CommandLineRunTest, CheckExitsWithTheCodeTheRunWouldStopWith) {
  struct Case {
    const char* what;
    std::string extra;
    const char* removed;
    int exitCode;
    const char* cause;  // the start of standard error
  } cases[] = {
      {"FILDIR missing", "", "BBS/DATA/FILDIR", 1, "qz-veska: cannot open FILDIR"},
      {"FILFAT missing", "", "BBS/DATA/FILFAT", 1, "qz-veska: cannot open FILFAT"},
      {"configuration file short", "cfg-size 700\n", nullptr, 1, "qz-veska: corrupt configuration file"},
      {"FILELIST folder missing", "cfg FilelistPath \"C:\\NOWHERE\\F.TXT\"\n", nullptr, 1,
       "qz-veska: cannot create FILELIST"},
      {"LOGO-file missing: a warning", "cfg LogoPath \"C:\\NO.TXT\"\n", nullptr, 0, "qz-veska: LOGO-file not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrepareBoard(c.extra);
    if (c.removed != nullptr) std::filesystem::remove(BoardPath(c.removed));
    // Taken after the file is removed; otherwise the test's own removal would count as a change
    // made by the program.
    const auto before = FolderState(board_);
    const ProcessResult run = Veska({"--check"});
    // The missing LOGO file reports its cause but still gives 0: it is a warning, and --strict is
    // not given.
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.starts_with(c.cause)) << run.err;
    EXPECT_EQ(FolderState(board_), before);
  }
}

// Usage errors end before any file is looked at; --help and --version too.
TEST_F(CommandLineRunTest, UsageErrorsAndInformationTouchNoFile) {
  const std::string kTry = "Try 'qz-veska --help'.\n";
  // The ambiguous "--s" could begin --summary, --strict or --site-url. Some cases put an option
  // after the operand, to show that the name of a configuration file does not end the options.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // the start of standard output
    std::string err;
  } cases[] = {
      {{"--quiet2"}, 2, "", "qz-veska: unrecognized option '--quiet2'\nTry 'qz-veska --help'.\n"},
      {{"VESKA.CFG", "-x"}, 2, "", "qz-veska: invalid option -- 'x'\nTry 'qz-veska --help'.\n"},
      {{"--summary=yes"}, 2, "", "qz-veska: option '--summary' doesn't allow an argument\nTry 'qz-veska --help'.\n"},
      {{"--s"}, 2, "", "qz-veska: option '--s' is ambiguous\nTry 'qz-veska --help'.\n"},
      {{"--codepage", "850"}, 2, "", "qz-veska: invalid code page '850' (437 or 865)\nTry 'qz-veska --help'.\n"},
      {{"VESKA.CFG", "--quiet", "veska.cfg"}, 2, "", "qz-veska: extra operand 'veska.cfg'\nTry 'qz-veska --help'.\n"},
      {{"--new-days", "0"}, 2, "", "qz-veska: invalid number of days '0' for --new-days (1 to 36500)\n" + kTry},
      {{"--html-page", "x"}, 2, "", "qz-veska: invalid page size 'x' for --html-page (1 to 1000000)\n" + kTry},
      {{"--atom-entries", "0"},
       2,
       "",
       "qz-veska: invalid number of entries '0' for --atom-entries (1 to 1000)\n" + kTry},
      {{"--atom-entries", "1001"},
       2,
       "",
       "qz-veska: invalid number of entries '1001' for --atom-entries (1 to 1000)\n" + kTry},
      {{"--atom-entries", "-5"},
       2,
       "",
       "qz-veska: invalid number of entries '-5' for --atom-entries (1 to 1000)\n" + kTry},
      {{"--site-url", "ftp://bbs.example.org/"},
       2,
       "",
       "qz-veska: invalid URL 'ftp://bbs.example.org/' for --site-url (an http:// or https:// URL)\n" + kTry},
      {{"--site-url", "bbs.example.org"},
       2,
       "",
       "qz-veska: invalid URL 'bbs.example.org' for --site-url (an http:// or https:// URL)\n" + kTry},
      {{"--help"}, 0, "Usage: qz-veska [OPTION]... [CONFIG]\n", ""},
      {{"VESKA.CFG", "-h"}, 0, "Usage: qz-veska [OPTION]... [CONFIG]\n", ""},
      {{"--version"}, 0, "QZ-VESKA v4.02\n", ""},
  };
  // Built once for all cases, as none of them may change it. The backup is switched on so that a
  // run started in spite of a usage error would leave a file behind.
  PrepareBoard("cfg BackupFildir yes\ncfg BackupPath \"C:\\BBS\\FILDIR.BAK\"\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto before = FolderState(board_);
    const ProcessResult run = Veska(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    // Every text starts with an empty one, so the check above proves nothing when no output is
    // expected; this one does.
    if (c.out.empty()) EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(FolderState(board_), before);
  }
}

TEST(VeskaHelp, NamesEveryOptionAndTheExitCodesInConsoleLines) {
  const std::string help = VeskaHelpText();
  for (const auto& entry : kVeskaOptionTable)
    EXPECT_NE(help.find(std::string("--") + entry.longName), std::string::npos) << entry.longName;
  // The spaces on both sides keep a code from being found inside a longer one: "  1 " does not
  // match "  100 ".
  for (const char* code : {"  0 ", "  1 ", "  2 ", "  3 ", "  99 ", "  100 ", "  203 "})
    EXPECT_NE(help.find(code), std::string::npos) << code;
  std::istringstream lines(help);
  // At most 79 characters keep a line from wrapping on an 80-column console. The length is counted
  // in bytes, without the line break that getline takes off.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// A configuration file whose name begins with "-" follows "--".
TEST_F(CommandLineRunTest, DoubleDashEndsTheOptions) {
  PrepareBoard();
  // The copy is named in capitals because the program looks for the file under the capital form of
  // the name it is given.
  std::filesystem::copy_file(BoardPath("VESKA.CFG"), BoardPath("-Q.CFG"));
  const ProcessResult run = Veska({"--", "-q.cfg"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Using following info from the configuration file : -Q.CFG\n"), std::string::npos);
  const ProcessResult named = Veska({"-q.cfg"});
  EXPECT_EQ(named.exitCode, 2);
  // Without "--" the argument is read as short options in a row: q is the known -q, so the dot
  // after it is the first one refused.
  EXPECT_EQ(named.err, "qz-veska: invalid option -- '.'\nTry 'qz-veska --help'.\n");
}

}  // namespace
