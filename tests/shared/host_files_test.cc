// Board files on a host shared with other users: only regular files are read
// or replaced, a replaced file keeps a trusted owner's owner, group and mode
// and takes nothing from anyone else's, and a copy is never more open than
// its source.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shared/cause_line.h"
#include "shared/clock.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "support/temp_dir.h"

namespace {

// Drive C: is a fresh temporary folder for each test, reached through QZ_DRIVE_C, so C:\NAME and
// dir_.Path("NAME") are the same file. The umask is pinned to 022 because the expected modes
// depend on it: 0666 less 022 gives the 0644 of a new file.
class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QZ_DRIVE_C", dir_.path.c_str(), 1);
    SetSleepForTests([](uint32_t) {});
    SetCauseProgram("qz-veska");
    umask_ = umask(022);
  }
  void TearDown() override {
    // The capture points at a string local to the test body, which is already destroyed here, so
    // it must be reset before anything else is reported.
    SetCauseCaptureForTests(nullptr);
    unsetenv("QZ_DRIVE_C");
    SetSleepForTests({});
    umask(umask_);
  }

  // Creates C:\<name>, writes "new" and closes; false when the create fails.
  static bool Replace(const std::string& name) {
    // True says only that the create succeeded; the results of the write and the close are not
    // looked at. Callers therefore read the file back, and expect "new\r\n" because the line is
    // written with a DOS line end.
    SharedFile f("C:\\" + name);
    const bool created = CreateTextShared(f, 0, 0);
    if (!created) return false;
    WriteTextLine(f, "new");
    CloseFile(f);
    return true;
  }
  struct stat Stat(const std::string& relative) const {
    struct stat st {};
    // stat follows symbolic links. On failure the struct stays zeroed, so a missing file shows
    // mode 0 but also uid 0, which looks like root.
    stat(dir_.Path(relative).c_str(), &st);
    return st;
  }

  TempDir dir_;
  mode_t umask_ = 022;
};

// The open and the create fail; the file's outcome and the cause lines say
// what is there instead.
TEST_F(HostFilesTest, OnlyRegularFilesAreReadOrReplaced) {
  ASSERT_EQ(mkfifo(dir_.Path("FIFO").c_str(), 0666), 0);
  ASSERT_EQ(symlink("/dev/null", dir_.Path("NULL").c_str()), 0);
  const struct {
    const char* name;
    const char* reached;
    const char* reason;
  } cases[] = {
      {"FIFO", "FIFO", "a FIFO, not a regular file"},
      {"NULL", "/dev/null", "a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    // An absolute path is the target of the link and is compared as it stands; a relative one lies
    // in the temporary folder. C:\NULL must thus be reported as /dev/null, not as the link.
    const std::string reached = c.reached[0] == '/' ? c.reached : dir_.Path(c.reached);
    SharedFile in("C:\\" + std::string(c.name));
    bool opened = OpenShared(in, 1, kReadDenyNone, 0, 0);
    EXPECT_FALSE(opened) << c.name;
    EXPECT_EQ(in.outcome.failure, PathFailure::kNotRegularFile) << c.name;
    EXPECT_EQ(in.outcome.hostPath, reached);
    EXPECT_EQ(FailureText(in.outcome), c.reason);
    SharedFile out("C:\\" + std::string(c.name));
    opened = CreateTextShared(out, 0, 0);
    EXPECT_FALSE(opened) << c.name;
    EXPECT_EQ(out.outcome.failure, PathFailure::kNotRegularFile) << c.name;
    EXPECT_EQ(OpenCause(in.name, kReadDenyNone).reason, c.reason);
    EXPECT_EQ(CreateCause(in.name).reason, c.reason);
    EXPECT_EQ(CreateCause(in.name).where, reached);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.Path("FIFO")));
  // The two entries are the FIFO and the link themselves, so a refused create has neither replaced
  // them nor left another file beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path), {}), 2) << "temporary file left";
}

// A create's cause line names the file it would replace (a case variant
// included), else where the new file would go, else the name as far as its
// folders exist.
TEST_F(HostFilesTest, ACreateCauseSaysWhereTheNameLeads) {
  dir_.Write("old.txt", "old");
  // An empty reason means that nothing stands in the way of the create. OLD.TXT leads to the
  // existing old.txt, while NEW.TXT matches nothing and keeps its own spelling.
  const struct {
    const char* name;
    const char* where;
    const char* reason;
  } cases[] = {
      {"OLD.TXT", "old.txt", ""},
      {"NEW.TXT", "NEW.TXT", ""},
      {"NOWHERE\\NEW.TXT", "NOWHERE/NEW.TXT", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const FileCause cause = CreateCause("C:\\" + std::string(c.name));
    EXPECT_EQ(cause.where, dir_.Path(c.where)) << c.name;
    EXPECT_EQ(cause.reason, c.reason) << c.name;
  }
}

// The permission bits are handed on, never setgid, setuid or sticky.
TEST_F(HostFilesTest, TrustedOwnerGroupAndModeAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file another group";
  dir_.Write("FILELIST.TXT", "old");
  ASSERT_EQ(chown(dir_.Path("FILELIST.TXT").c_str(), 0, 1), 0);  // root:daemon
  chmod(dir_.Path("FILELIST.TXT").c_str(), 07640);
  std::string err;
  SetCauseCaptureForTests(&err);
  ASSERT_TRUE(Replace("FILELIST.TXT"));
  EXPECT_EQ(err, "");
  const struct stat st = Stat("FILELIST.TXT");
  EXPECT_EQ(dir_.Read("FILELIST.TXT"), "new\r\n");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 1u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The replacement succeeds, but owner, group and the wide mode 0666 of the old file are all
// dropped. The new file gets root's own ids and 0644, and one line on the cause output reports it.
TEST_F(HostFilesTest, AFileOfAnotherUserHandsNothingOn) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  dir_.Write("FILELIST.TXT", "planted");
  ASSERT_EQ(chown(dir_.Path("FILELIST.TXT").c_str(), 65534, 65534), 0);
  chmod(dir_.Path("FILELIST.TXT").c_str(), 0666);
  std::string err;
  SetCauseCaptureForTests(&err);
  ASSERT_TRUE(Replace("FILELIST.TXT"));
  EXPECT_EQ(err, "qz-veska: C:\\FILELIST.TXT: " + dir_.Path("FILELIST.TXT") +
                     " was owned by nobody (uid 65534), not root or the running user: the new file is owned by root "
                     "(uid 0), group root, mode 0644\n");
  const struct stat st = Stat("FILELIST.TXT");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A file of several names at the name replaced (a setuid program linked
// there, say) hands nothing on: its other names may be anyone's. The
// rename gives the new file an inode of its own; the program stays as it was.
TEST_F(HostFilesTest, AReplacedFileOfSeveralNamesHandsNothingOn) {
  dir_.Write("bin/program", "ELF");
  ASSERT_EQ(chmod(dir_.Path("bin/program").c_str(), 06755), 0);
  ASSERT_EQ(link(dir_.Path("bin/program").c_str(), dir_.Path("FILELIST.TXT").c_str()), 0);
  std::string err;
  SetCauseCaptureForTests(&err);
  ASSERT_TRUE(Replace("FILELIST.TXT"));
  EXPECT_EQ(err, "qz-veska: C:\\FILELIST.TXT: " + dir_.Path("FILELIST.TXT") +
                     " had 2 names (hard links): nothing is handed on from it, the new file is owned by " +
                     UserText(geteuid()) + ", group " + GroupText(getegid()) + ", mode 0644\n");
  EXPECT_EQ(Stat("FILELIST.TXT").st_mode & 07777, 0644u);
  EXPECT_EQ(dir_.Read("bin/program"), "ELF");
  EXPECT_EQ(Stat("bin/program").st_mode & 07777, 06755u);
  EXPECT_EQ(Stat("bin/program").st_nlink, 1u);
}

// The in-place writes and every read of a board file refuse a file of
// several names in a folder others may write; the file stays as it was.
TEST_F(HostFilesTest, OpensRefuseAFileOfSeveralNamesInASharedFolder) {
  dir_.Write("vault/VESKA.CFG", "root's own");
  std::filesystem::create_directories(dir_.Path("out"));
  ASSERT_EQ(link(dir_.Path("vault/VESKA.CFG").c_str(), dir_.Path("out/VESKA.CFG").c_str()), 0);
  ASSERT_EQ(chmod(dir_.Path("out").c_str(), 01777), 0);
  for (const uint8_t mode : {kReadDenyNone, kReadWriteDenyWrite}) {
    SharedFile f("C:\\OUT\\VESKA.CFG");
    EXPECT_FALSE(OpenShared(f, 1, mode, 0, 0));
    EXPECT_EQ(f.outcome.failure, PathFailure::kSharedHardLink);
    const FileCause cause = OpenCause("C:\\OUT\\VESKA.CFG", mode);
    EXPECT_EQ(cause.where, dir_.Path("out/VESKA.CFG"));
    EXPECT_TRUE(cause.reason.starts_with("a file of 2 names (hard links) in a folder owned by ")) << cause.reason;
  }
  EXPECT_EQ(GetFileSize("C:\\OUT\\VESKA.CFG"), -1);
  EXPECT_EQ(dir_.Read("vault/VESKA.CFG"), "root's own");
  ASSERT_EQ(chmod(dir_.Path("out").c_str(), 0755), 0);
  EXPECT_EQ(GetFileSize("C:\\OUT\\VESKA.CFG"), 10) << "the owner's own link in its own folder";
}

// Run as nobody in a folder open to all: root's file cannot be given back
// to root. It is replaced all the same, and standard error says so.
TEST_F(HostFilesTest, AnOwnerThatCannotBeSetIsReported) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
  dir_.Write("FILELIST.TXT", "root's");
  // Replacing a file needs write permission on its folder, not on the file, so this lets nobody
  // replace root's file.
  chmod(dir_.path.c_str(), 0777);
  const std::string err = dir_.Path("err.txt");
  // Giving up root cannot be undone, so it happens in a child process. A string captured there
  // would not reach the parent, hence standard error goes to a file that the parent reads
  // afterwards.
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 2);
    // The group goes first, since after setuid the process may no longer change it. Exit code 2
    // tells a failed drop from a failed create, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // _exit skips destructors and the test framework's own exit work; otherwise the child could
    // remove the temporary folder the parent still needs.
    _exit(Replace("FILELIST.TXT") ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir_.Read("FILELIST.TXT"), "new\r\n");
  EXPECT_EQ(Stat("FILELIST.TXT").st_uid, 65534u);
  EXPECT_EQ(dir_.Read("err.txt"), "qz-veska: C:\\FILELIST.TXT: " + dir_.Path("FILELIST.TXT") +
                                      ": cannot keep owner root (uid 0) and group root (Operation not permitted): "
                                      "the new file is owned by nobody (uid 65534), group nogroup, mode 0644\n");
}

// The source's 0640 wins in both cases: over an existing destination with 0666, and for a new one,
// which the umask alone would leave at 0644.
TEST_F(HostFilesTest, ACopyIsNoMoreOpenThanItsSource) {
  dir_.Write("FILDIR", std::string(512, 'r'));
  chmod(dir_.Path("FILDIR").c_str(), 0640);
  dir_.Write("FILDIR.BAK", "old");
  chmod(dir_.Path("FILDIR.BAK").c_str(), 0666);
  EXPECT_EQ(CopyFileShared("C:\\FILDIR", "C:\\FILDIR.BAK", kReadDenyNone, false), kCopyOk);
  EXPECT_EQ(Stat("FILDIR.BAK").st_mode & 07777, 0640u);
  EXPECT_EQ(CopyFileShared("C:\\FILDIR", "C:\\NEW.BAK", kReadDenyNone, false), kCopyOk);
  EXPECT_EQ(Stat("NEW.BAK").st_mode & 07777, 0640u);
}

TEST_F(HostFilesTest, ARecordCopyKeepsTheDestinationWhenTheSourceIsNotWholeRecords) {
  // With records of 256 bytes, 512 is exactly two records, while 600 is two records and 88 bytes
  // over.
  const std::string whole(512, 'w'), broken(600, 'b');
  const struct {
    const std::string* source;
    bool destinationExists;
    uint8_t result;
    const std::string* destinationAfter;  // nullptr: "previous"
  } cases[] = {
      {&broken, true, kCopyKeptNotWhole, nullptr},
      {&broken, false, kCopyOk, &broken},
      {&whole, true, kCopyOk, &whole},
  };
  for (const auto& c : cases) {
    dir_.Write("FILDIR", *c.source);
    // Clears the result of the previous round, so that each case decides for itself whether a
    // destination exists. Removing a missing file is no error.
    std::filesystem::remove(dir_.Path("FILDIR.BAK"));
    if (c.destinationExists) dir_.Write("FILDIR.BAK", "previous");
    EXPECT_EQ(CopyRecordFileShared("C:\\FILDIR", "C:\\FILDIR.BAK", kReadDenyNone, 256), c.result);
    EXPECT_EQ(dir_.Read("FILDIR.BAK"), c.destinationAfter != nullptr ? *c.destinationAfter : "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path), {}), 2) << "temporary file left";
  }
}

}  // namespace
