// The FILDIR backup copy: one console line per result, the old backup kept
// when the copy fails.
#include "filelist/run/fildir_backup.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "run_fixture.h"
#include "shared/console.h"
#include "support/console_capture.h"
#include "support/hold_process.h"
#include "support/temp_dir.h"

namespace {

// Each test starts with a FILDIR of 512 bytes and an older backup of other content, so a kept
// backup and a replaced one can be told apart.
class FildirBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("DATA/FILDIR", std::string(512, 'R'));
    dir_.Write("FILDIR.BAK", "old backup");
  }
  std::string Backup(const std::string& source, const std::string& target) {
    // Empties the capture itself, since console_ is a reference to its text. Without this a second
    // call in the same test would also return the first one's lines.
    console_.clear();
    CopyFildirBackup(source, target);
    return console_;
  }
  static std::string Expected(const std::string& source, const std::string& target, const std::string& result) {
    return "\nCopying: " + source + " to " + target + "\n\n" + result + "\n";
  }

  TempDir dir_;
  ConsoleCapture captured_;
  // Bound to captured_, which has to stay declared above it because members are initialised in
  // order of declaration.
  std::string& console_ = captured_.text;
};

TEST_F(FildirBackupTest, CopySuccessful) {
  const std::string source = dir_.Path("DATA/FILDIR"), target = dir_.Path("FILDIR.BAK");
  EXPECT_EQ(Backup(source, target), Expected(source, target, "Copy successful"));
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), std::string(512, 'R'));
}

// The target differs from the source only in case and has to be recognised as the same file.
// Success is reported, but the content stays and no second file appears in DATA.
TEST_F(FildirBackupTest, SameFileInAnotherCaseIsNotCopied) {
  const std::string source = dir_.Path("DATA/FILDIR"), target = dir_.Path("DATA/fildir");
  EXPECT_EQ(Backup(source, target), Expected(source, target, "Copy successful"));
  EXPECT_EQ(dir_.Read("DATA/FILDIR"), std::string(512, 'R'));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path("DATA"))) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(FildirBackupTest, FailuresKeepTheOldBackup) {
  const std::string target = dir_.Path("FILDIR.BAK");
  const std::string missing = dir_.Path("DATA/NOFILE");
  EXPECT_EQ(Backup(missing, target), Expected(missing, target, "Cannot open " + missing));
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), "old backup");

  const std::string source = dir_.Path("DATA/FILDIR");
  {
    // The holder lives only in this block: the last case below needs the source to open again, so
    // that creating the target is the step that fails.
    HeldFile holder(source, 0x12);  // read-write, deny all
    ASSERT_TRUE(holder.held);
    EXPECT_EQ(Backup(source, target), Expected(source, target, "Cannot open " + source));
  }
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), "old backup");

  const std::string nowhere = dir_.Path("NOWHERE/FILDIR.BAK");
  EXPECT_EQ(Backup(source, nowhere), Expected(source, nowhere, "Unable to create " + nowhere));
}

// A copy whose writes fall short (here: a file size limit below FILDIR's
// 512 bytes) reports the error and leaves the old backup, and nothing else.
TEST_F(FildirBackupTest, ShortWriteKeepsTheOldBackup) {
  const std::string source = dir_.Path("DATA/FILDIR"), target = dir_.Path("FILDIR.BAK");
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit is lowered, so the process may raise it again afterwards without
  // privileges.
  rlimit limited = previous;
  limited.rlim_cur = 100;
  // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write fail with an
  // error that the copy can report.
  void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string console = Backup(source, target);
  // Limit and handler apply to the whole process, so both are put back before the checks, which
  // may write output of their own.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(console, Expected(source, target, "Error while copying " + source + " to " + target));
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), "old backup");
  int entries = 0;
  // Counts just the top level, where a temporary file left beside the backup would make it three.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path)) entries += entry.exists();
  EXPECT_EQ(entries, 2) << "DATA and FILDIR.BAK only";
}

class RunBackupTest : public RunFixture {};

TEST_F(RunBackupTest, BackupBeforeTheSettings) {
  MakeBoard(R"(
dir 0 Zero
file 0 ONE.ZIP
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg UpdateFilelistEntries no
cfg BackupFildir yes
cfg BackupPath "C:\BBS\FILDIR.BAK"
)");
  const RunResult run = Run();
  EXPECT_EQ(run.exitCode, 0);
  // Cutting at "Using" leaves what was printed before the settings: the banner, then the backup's
  // lines.
  EXPECT_EQ(run.console.substr(0, run.console.find("Using")),
            "QZ-VESKA v4.02, Filelist generator for MBBS file databases\n"
            "\nCopying: C:\\BBS\\DATA\\FILDIR to C:\\BBS\\FILDIR.BAK\n\nCopy successful\n\n");
  // FILDIR is read after the run has ended, so this also fails if the run changed it once the
  // backup was made.
  EXPECT_EQ(BoardFile("BBS/FILDIR.BAK"), BoardFile("BBS/DATA/FILDIR"));
}

}  // namespace
