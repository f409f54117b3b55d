// CopyFileShared: result codes, exact copies with the source's date, and a
// previous destination that survives a failed copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>

#include "shared/clock.h"
#include "shared/fileshare.h"
#include "support/hold_process.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// Maps drive C: to a temporary folder of its own and makes waits return at once, so that a copy
// from a held file does not slow the tests. Both settings are process-wide and are undone in
// TearDown.
class CopyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QZ_DRIVE_C", dir_.path.c_str(), 1);
    SetSleepForTests([](uint32_t) {});
  }
  void TearDown() override {
    unsetenv("QZ_DRIVE_C");
    SetSleepForTests({});
  }
  // The last argument of CopyFileShared asks for the source to be deleted after the copy; here it
  // stays.
  uint8_t Copy(const std::string& from, const std::string& to) {
    return CopyFileShared(from, to, kReadDenyNone, false);
  }
  TempDir dir_;
};

timespec ModificationTime(const std::string& path) {
  // Zeroed first, so a path that cannot be examined yields time 0 rather than stray bytes.
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

TEST_F(CopyFileTest, NamesDifferingOnlyInCaseTouchNothing) {
  dir_.Write("FILDIR.DAT", "abc");
  const timespec before = ModificationTime(dir_.Path("FILDIR.DAT"));
  HeldFile mbbs("C:\\FILDIR.DAT", 0x12);  // would refuse any open
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", "c:\\fildir.dat"), kCopyOk);
  EXPECT_EQ(dir_.Read("FILDIR.DAT"), "abc");
  // The nanoseconds are compared because a rewrite within the same second would leave the seconds
  // equal.
  EXPECT_EQ(ModificationTime(dir_.Path("FILDIR.DAT")).tv_nsec, before.tv_nsec);
}

TEST_F(CopyFileTest, ExactCopyKeepsTheSourceDate) {
  std::string bytes;
  // The i / 256 term shifts each block of 256 bytes by one, so block 0 starts with 0 and block 1
  // with 1; a repeated or swapped block would therefore show.
  for (int i = 0; i < 65536; ++i) bytes += static_cast<char>(i * 7 + i / 256);
  dir_.Write("FILDIR.DAT", bytes);
  // A moment in 1995, which cannot be mistaken for the time of the copy itself.
  const timeval stamp[2] = {{800000000, 0}, {800000000, 0}};
  utimes(dir_.Path("FILDIR.DAT").c_str(), stamp);
  dir_.Write("backup/FILDIR.BAK", "previous");
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", "C:\\BACKUP\\FILDIR.BAK"), kCopyOk);
  EXPECT_EQ(dir_.Read("backup/FILDIR.BAK"), bytes);
  EXPECT_EQ(ModificationTime(dir_.Path("backup/FILDIR.BAK")).tv_sec, 800000000);
  EXPECT_EQ(dir_.Read("FILDIR.DAT"), bytes);
}

TEST_F(CopyFileTest, ResultCodes) {
  dir_.Write("FILDIR.DAT", "abc");
  EXPECT_EQ(Copy("", "C:\\X.BAK"), kCopySourceNotOpened);
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", ""), kCopyDestNotCreated);
  EXPECT_EQ(Copy("C:\\NONE.DAT", "C:\\X.BAK"), kCopySourceNotOpened);
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", "C:\\NODIR\\X.BAK"), kCopyDestNotCreated);
  // Drive Q: has no mapping, which counts as a destination that cannot be created.
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", "Q:\\X.BAK"), kCopyDestNotCreated);
  std::filesystem::create_directory(dir_.Path("FOLDER.BAK"));
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", "C:\\FOLDER.BAK"), kCopyDestNotCreated);
  {
    // The inner block ends the hold, since the move below has to open and delete this same file.
    HeldFile mbbs("C:\\FILDIR.DAT", 0x32);  // denies reading
    EXPECT_EQ(Copy("C:\\FILDIR.DAT", "C:\\X.BAK"), kCopySourceNotOpened);
  }
  // A refused source must not leave even an empty destination.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("X.BAK")));

  EXPECT_EQ(CopyFileShared("C:\\FILDIR.DAT", "C:\\MOVED.DAT", kReadDenyNone, true), kCopyOk);
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("FILDIR.DAT")));
  EXPECT_EQ(dir_.Read("MOVED.DAT"), "abc");
  HeldFile other("C:\\MOVED.DAT", 0x40);
  // The copy is made before the delete is tried, so a source that is held open costs only the
  // delete and the destination is whole.
  EXPECT_EQ(CopyFileShared("C:\\MOVED.DAT", "C:\\AGAIN.DAT", kReadDenyNone, true), kCopyDeleteFailed);
  EXPECT_EQ(dir_.Read("AGAIN.DAT"), "abc");
}

// Run without root's rights, which would write into the folder regardless.
TEST_F(CopyFileTest, DestinationFolderNotWritableGivesTwoAndKeepsTheBackup) {
  dir_.Write("FILDIR.DAT", "new");
  dir_.Write("ro/FILDIR.BAK", "previous");
  GiveToNobody(dir_.path);
  // Without write permission on the folder no new file can be made in it, even though the old
  // backup itself could be read.
  chmod(dir_.Path("ro").c_str(), 0555);
  EXPECT_TRUE(RunUnprivileged([this] { return Copy("C:\\FILDIR.DAT", "C:\\RO\\FILDIR.BAK") == kCopyDestNotCreated; }));
  // Restored so that the contents of the folder can be deleted again.
  chmod(dir_.Path("ro").c_str(), 0755);
  EXPECT_EQ(dir_.Read("ro/FILDIR.BAK"), "previous");
}

// A source that opens but fails when read (/proc/self/mem at offset 0) ends
// the copy like a read error in its middle would, with the read's reason.
TEST_F(CopyFileTest, ReadErrorGivesThreeAndKeepsThePreviousBackup) {
  dir_.Write("FILDIR.BAK", "previous");
  dir_.Write("FILDIR", std::string(300 * 256, 'r'));
  SetCopyReadForTests([](int fd, void* buffer, size_t count, off_t offset) -> ssize_t {
    if (offset < 65536) return pread(fd, buffer, count, offset);
    errno = EIO;  // the disk cannot give the rest
    return -1;
  });
  EXPECT_EQ(Copy("C:\\FILDIR", "C:\\FILDIR.BAK"), kCopyShortWrite);
  std::string reason;
  EXPECT_EQ(CopyRecordFileShared("C:\\FILDIR", "C:\\FILDIR.BAK", kReadDenyNone, 256, &reason), kCopyShortWrite);
  SetCopyReadForTests({});
  EXPECT_EQ(reason, "Input/output error");
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path), {}), 2) << "temporary file left";
}

// The copy keeps the source's holes: a sparse file of 64 MB with a record
// at each end takes a few blocks, not 64 MB.
TEST_F(CopyFileTest, HolesStayHoles) {
  const std::string path = dir_.Path("FILDIR");
  dir_.Write("FILDIR", std::string(256, 'a'));
  ASSERT_EQ(truncate(path.c_str(), 64 << 20), 0);
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_EQ(pwrite(fd, std::string(256, 'z').data(), 256, (64 << 20) - 256), 256);
  close(fd);
  ASSERT_EQ(CopyRecordFileShared("C:\\FILDIR", "C:\\FILDIR.BAK", kReadDenyNone, 256), kCopyOk);
  struct stat st {};
  ASSERT_EQ(stat(dir_.Path("FILDIR.BAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 64 << 20);
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the holes were written";
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), dir_.Read("FILDIR"));
}

// The copy ends at the length the source had when it started: records
// added meanwhile (here, one with every read) wait for the next copy.
TEST_F(CopyFileTest, TheCopyEndsAtTheLengthTheSourceHadAtItsStart) {
  dir_.Write("FILDIR", std::string(512 * 256, 'r'));
  const std::string path = dir_.Path("FILDIR");
  SetCopyReadForTests([&](int fd, void* buffer, size_t count, off_t offset) -> ssize_t {
    const int grow = open(path.c_str(), O_WRONLY | O_APPEND);
    EXPECT_EQ(write(grow, std::string(256 * 1024, 'n').data(), 256 * 1024), 256 * 1024);
    close(grow);
    return pread(fd, buffer, count, offset);
  });
  const uint8_t result = CopyRecordFileShared("C:\\FILDIR", "C:\\FILDIR.BAK", kReadDenyNone, 256);
  SetCopyReadForTests({});
  EXPECT_EQ(result, kCopyOk);
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), std::string(512 * 256, 'r'));
}

// A copy that would not fit the free room of its disk is not begun: the
// previous backup stays, and the reason says how much was wanted.
TEST_F(CopyFileTest, ACopyThatWouldNotFitKeepsThePreviousBackup) {
  dir_.Write("FILDIR.BAK", "previous");
  dir_.Write("FILDIR", std::string(64 * 256, 'r'));
  SetCopyRoomForTests([](int) -> int64_t { return 4096; });
  std::string reason;
  const uint8_t result = CopyRecordFileShared("C:\\FILDIR", "C:\\FILDIR.BAK", kReadDenyNone, 256, &reason);
  SetCopyRoomForTests({});
  EXPECT_EQ(result, kCopyShortWrite);
  EXPECT_EQ(reason, "No space left on device (the copy needs 16384 bytes, 4096 are free)");
  EXPECT_EQ(dir_.Read("FILDIR.BAK"), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path), {}), 2) << "temporary file left";
}

// Only regular files are replaced: a device at the name is not written to.
TEST_F(CopyFileTest, DeviceAtTheDestinationGivesTwo) {
  dir_.Write("FILDIR.DAT", "abc");
  // Writing to this device fails with "no space left", so a copy that got that far would report a
  // short write; the code expected below shows that it was refused earlier.
  ASSERT_EQ(symlink("/dev/full", dir_.Path("FULL").c_str()), 0);
  EXPECT_EQ(Copy("C:\\FILDIR.DAT", "C:\\FULL"), kCopyDestNotCreated);
}

}  // namespace
