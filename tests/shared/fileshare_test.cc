// Retrying opens under DOS sharing modes, the waits between tries, the file
// services and the copy that keeps the source's date.
#include "shared/fileshare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "shared/clock.h"
#include "shared/console.h"
#include "shared/program_exit.h"
#include "support/hold_process.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// Fake time: every sleep advances the monotonic count by its length.
class FakeTime {
 public:
  // The hooks keep a pointer to this object, so it must stay where it is while they are installed.
  // A second FakeTime takes over from the first, and its destructor clears the hooks instead of
  // restoring the earlier ones.
  explicit FakeTime(uint64_t startMs = 0) : now_(startMs) {
    SetMonotonicForTests([this] { return now_; });
    SetSleepForTests([this](uint32_t ms) {
      sleeps.push_back(ms);
      now_ += ms;
    });
  }
  ~FakeTime() {
    SetMonotonicForTests({});
    SetSleepForTests({});
  }
  std::vector<uint32_t> sleeps;

 private:
  uint64_t now_;
};

// Timer ticks at 18.2065 per second. Multiplying before dividing keeps the fraction until the end,
// so 1000 ms give 18 whole ticks.
uint64_t Ticks(uint64_t ms) { return ms * 182065 / 10000000; }

class FileShareTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QZ_DRIVE_C", dir_.path.c_str(), 1); }
  void TearDown() override { unsetenv("QZ_DRIVE_C"); }

  // Opens C:\<name> with mode once, without waiting.
  bool OpensNow(const std::string& name, uint8_t mode) {
    // The file object ends with the function and its lock goes too, so one probe can't block the
    // next.
    SharedFile f("C:\\" + name);
    const bool opened = OpenShared(f, 1, mode, 0, 0);
    return opened;
  }
  TempDir dir_;
  FakeTime time_;
};

TEST_F(FileShareTest, RetryLoopCountsAttemptsAndWaits) {
  // A wait follows each failed attempt, including the last: 10 retries make 11 attempts and 11
  // waits. Success ends the loop at once, so three failures cost three waits and four attempts. A
  // count of -1 still tries once.
  struct Case {
    int32_t retries;
    int failuresBeforeSuccess;  // -1: never succeeds
    int attempts, waits;
    bool opened;
  } cases[] = {
      {0, 0, 1, 0, true},  {0, -1, 1, 1, false}, {10, -1, 11, 11, false},
      {10, 0, 1, 0, true}, {10, 3, 4, 3, true},  {-1, -1, 1, 1, false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so the sleeps counted below belong to that case alone.
    FakeTime time;
    int attempts = 0;
    const bool opened = RetryAttempts(
        [&] { return ++attempts > c.failuresBeforeSuccess && c.failuresBeforeSuccess >= 0; }, c.retries, 10);
    EXPECT_EQ(opened, c.opened) << c.retries << "/" << c.failuresBeforeSuccess;
    EXPECT_EQ(attempts, c.attempts) << c.retries << "/" << c.failuresBeforeSuccess;
    EXPECT_EQ(time.sleeps.size(), static_cast<size_t>(c.waits)) << c.retries << "/" << c.failuresBeforeSuccess;
  }
}

TEST_F(FileShareTest, WaitCountsWholeSecondsInTicks) {
  struct Case {
    uint32_t ms;
    uint64_t ticks;
  } cases[] = {{10, 0}, {999, 0}, {1000, 18}, {1500, 18}, {1999, 18}, {2000, 36}, {65536 + 10, 0}, {66536, 18}};
  // Only whole seconds count, at 18 ticks each, so 1999 ms wait no longer than 1000. The length is
  // cut to sixteen bits first: 65546 becomes 10 and waits 0 ticks, and 66536 becomes 1000 and
  // waits 18.
  for (const Case& c : cases) {
    // From zero, from the middle of a tick, and from 10 ms before the count reaches a full day.
    for (uint64_t start : {0ull, 30ull, 86399990ull}) {
      FakeTime time(start);
      WaitMs(c.ms);
      ASSERT_EQ(time.sleeps.size(), 1u);
      const uint64_t end = start + time.sleeps[0];
      EXPECT_EQ(Ticks(end), Ticks(start) + c.ticks) << c.ms << " from " << start;
      // One millisecond earlier the count must still be short of the target, so the sleep ends on
      // the first millisecond of the wanted tick.
      if (c.ticks > 0) EXPECT_LT(Ticks(end - 1), Ticks(start) + c.ticks) << "waited past the tick";
    }
  }
}

TEST_F(FileShareTest, BusyFileIsTriedRetriesPlusOneTimesWithAWaitAfterEach) {
  dir_.Write("FILDIR.DAT", "x");
  HeldFile mbbs("C:\\FILDIR.DAT", 0x12);  // read, deny all
  ASSERT_TRUE(mbbs.held);
  for (int32_t retries : {0, 10}) {
    FakeTime time;
    SharedFile f("C:\\FILDIR.DAT");
    const bool opened = OpenShared(f, 256, kReadDenyNone, retries, 1500);
    EXPECT_FALSE(opened);
    EXPECT_EQ(time.sleeps.size(), static_cast<size_t>(retries + 1));
  }
}

// DOS sharing between two processes: the held mode against the new mode.
TEST_F(FileShareTest, SharingRulesAgainstAnotherProcess) {
  // The low digit is the access (0 read, 1 write, 2 both), the high digit what others are denied
  // (1 all, 2 writing, 3 reading, 4 nothing). Both sides have to agree: 0x32 held refuses the
  // reader 0x40, and 0x41 held blocks 0x22 because the newcomer denies the writing already going
  // on. A held mode with high digit 0 behaves here as if it denied nothing.
  dir_.Write("FILDIR.DAT", "0123456789");
  struct Case {
    uint8_t held, wanted;
    bool opens;
  } cases[] = {
      {0x42, 0x40, true},  {0x32, 0x40, false}, {0x12, 0x40, false}, {0x20, 0x40, true},
      {0x02, 0x40, true},  {0x42, 0x22, false}, {0x41, 0x22, false}, {0x20, 0x22, false},
      {0x10, 0x22, false}, {0x40, 0x22, true},  {0x00, 0x22, true},  {0x22, 0x22, false},
      {0x30, 0x22, false}, {0x30, 0x40, false}, {0x40, 0x30, false}, {0x40, 0x12, false},
  };
  for (const Case& c : cases) {
    HeldFile other("C:\\FILDIR.DAT", c.held);
    ASSERT_TRUE(other.held) << std::hex << int(c.held);
    EXPECT_EQ(OpensNow("FILDIR.DAT", c.wanted), c.opens)
        << std::hex << "held " << int(c.held) << " wanted " << int(c.wanted);
  }
  // Refused the other way round too: the helper is the second opener.
  SharedFile mine("C:\\FILDIR.DAT");
  const bool opened = OpenShared(mine, 1, kReadWriteDenyWrite, 0, 0);
  ASSERT_TRUE(opened);
  // The temporary holder is gone at the end of the statement, so it doesn't get in the way of the
  // next check.
  EXPECT_FALSE(HeldFile("C:\\FILDIR.DAT", 0x22).held);
  EXPECT_TRUE(HeldFile("C:\\FILDIR.DAT", 0x40).held);
}

TEST_F(FileShareTest, TheLockGoesWithTheClose) {
  dir_.Write("FILDIR.DAT", "x");
  HeldFile other("C:\\FILDIR.DAT", 0x22);
  ASSERT_TRUE(other.held);
  EXPECT_FALSE(OpensNow("FILDIR.DAT", 0x22));
  other.Release();
  // Succeeds only because Release gave up the other process's lock.
  EXPECT_TRUE(OpensNow("FILDIR.DAT", 0x22));

  SharedFile f("C:\\FILDIR.DAT");
  const bool opened = OpenShared(f, 1, 0x22, 0, 0);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(OpensNow("FILDIR.DAT", 0x22));  // a second open in this process is refused as well
  CloseFile(f);
  EXPECT_TRUE(OpensNow("FILDIR.DAT", 0x22));
}

TEST_F(FileShareTest, InvalidModesAndDirectoriesDoNotOpen) {
  dir_.Write("A.DAT", "x");
  std::filesystem::create_directory(dir_.Path("SUB"));
  // Access 3 and sharing digit 5 are not defined, so these opens fail although the file exists and
  // is free.
  EXPECT_FALSE(OpensNow("A.DAT", 0x03));
  EXPECT_FALSE(OpensNow("A.DAT", 0x50));
  EXPECT_FALSE(OpensNow("SUB", 0x40));
  EXPECT_FALSE(OpensNow("NONE.DAT", 0x40));
}

TEST_F(FileShareTest, CreateWaitsForHoldersThatDenyWriting) {
  dir_.Write("FILELIST.TXT", "old\r\n");
  {
    HeldFile reader("C:\\FILELIST.TXT", 0x20);  // read, deny write
    SharedFile f("C:\\FILELIST.TXT");
    const bool created = CreateTextShared(f, 2, 10);
    EXPECT_FALSE(created);
    // Two retries make three attempts, each followed by a wait. The fixture's own fake time counts
    // them, as no inner one has replaced it.
    EXPECT_EQ(time_.sleeps.size(), 3u);
  }
  // This reader denies nothing, so the create goes through on its first attempt while the file is
  // still open elsewhere.
  HeldFile reader("C:\\FILELIST.TXT", 0x40);
  SharedFile f("C:\\FILELIST.TXT");
  const bool created = CreateTextShared(f, 0, 0);
  ASSERT_TRUE(created);
  // While being written, the file is busy for a writer that denies writing.
  EXPECT_FALSE(HeldFile("C:\\FILELIST.TXT", 0x22).held);
  WriteTextLine(f, "new");
  CloseFile(f);
  EXPECT_EQ(dir_.Read("FILELIST.TXT"), "new\r\n");
}

TEST_F(FileShareTest, CreatedFileReplacesTheTargetOnlyOnCloseKeepingItsPermissions) {
  dir_.Write("FILELIST.TXT", "old\r\n");
  // Set explicitly, so the check at the end can tell a mode carried over from the old file from
  // one given to a new file.
  chmod(dir_.Path("FILELIST.TXT").c_str(), 0640);
  {
    SharedFile f("C:\\filelist.txt");
    const bool created = CreateTextShared(f, 0, 0);
    ASSERT_TRUE(created);
    WriteTextLine(f, std::string(30000, 'a'));  // beyond the buffer: really written to disk
    // The new text is on disk by now, yet readers of the target still see the old one.
    EXPECT_EQ(dir_.Read("FILELIST.TXT"), "old\r\n");
    // Destroyed without a close, as when a run stops early.
  }
  EXPECT_EQ(dir_.Read("FILELIST.TXT"), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path), {}), 1) << "temporary file left";

  SharedFile f("C:\\FILELIST.TXT");
  const bool created = CreateTextShared(f, 0, 0);
  ASSERT_TRUE(created);
  WriteTextLine(f, "new");
  CloseFile(f);
  EXPECT_EQ(dir_.Read("FILELIST.TXT"), "new\r\n");
  struct stat st {};
  stat(dir_.Path("FILELIST.TXT").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Lines and large blocks mixed come out in order; past 8 MB the file is synced
// in the background while it is written, and a file dropped meanwhile (a
// stopped run) leaves nothing behind.
TEST_F(FileShareTest, LargeOutputInOrderWhileSyncedInTheBackground) {
  std::string expected;
  {
    SharedFile f("C:\\BIG.TXT");
    const bool created = CreateTextShared(f, 0, 0);
    ASSERT_TRUE(created);
    // Runs to 18 MB, well past the point where background syncing begins.
    for (int i = 0; expected.size() < (18u << 20); ++i) {
      const std::string line = "line " + std::to_string(i);
      WriteTextLine(f, line);
      expected += line + "\r\n";
      // Every third block is 300000 bytes and the rest are 700, so large writes alternate with
      // small ones and any reordering changes the result.
      const std::string block(i % 3 == 0 ? 300000 : 700, static_cast<char>('a' + i % 26));
      WriteBytes(f, block.data(), block.size());
      expected += block;
    }
    CloseFile(f);
  }
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of text.
  EXPECT_TRUE(dir_.Read("BIG.TXT") == expected) << "the file differs from what was written";
  {
    SharedFile f("C:\\DROPPED.TXT");
    const bool created = CreateTextShared(f, 0, 0);
    ASSERT_TRUE(created);
    WriteBytes(f, expected.data(), expected.size());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("DROPPED.TXT")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path), {}), 1) << "temporary file left";
}

TEST_F(FileShareTest, RecordsAndBytes) {
  std::string bytes;
  // Bytes count up and wrap at 256, so the second record begins with 0 again.
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i);
  dir_.Write("FILDIR.DAT", bytes);
  SharedFile f("C:\\FILDIR.DAT");
  const bool opened = OpenShared(f, 256, kReadWriteDenyWrite, 0, 0);
  ASSERT_TRUE(opened);
  // 600 bytes are two full records of 256 and 88 bytes more; the remainder is not counted.
  EXPECT_EQ(FileSizeRecords(f), 2);
  EXPECT_EQ(FileSizeBytes(f), 600);
  uint8_t record[256];
  SeekRecord(f, 1);
  ReadRecord(f, record);
  EXPECT_EQ(record[0], 0);  // byte 256
  EXPECT_EQ(FilePosRecords(f), 2);
  // The end is judged in whole records: at position 2 of 2 it is reached although 88 bytes follow.
  EXPECT_TRUE(EndOfFile(f));
  EXPECT_THROW(ReadRecord(f, record), IoError);  // only 88 bytes left
  SeekRecord(f, 0);
  record[0] = 'Z';
  WriteRecord(f, record);
  char two[2];
  EXPECT_EQ(ReadBytesAt(f, 0, two, 2), 2u);
  EXPECT_EQ(two[0], 'Z');
  // Unlike ReadRecord, a read by byte offset returns what there is: one byte at the last position.
  EXPECT_EQ(ReadBytesAt(f, 599, two, 2), 1u);
  CloseFile(f);
  EXPECT_EQ(dir_.Read("FILDIR.DAT")[0], 'Z');
  // The file is closed by now, so the read raises code 100 and carries the DOS name, not the host
  // path.
  try {
    ReadRecord(f, record);
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code, 100);
    EXPECT_EQ(e.file, "C:\\FILDIR.DAT");
  }
}

TEST_F(FileShareTest, WritingToAReadOnlyOpenRaisesAWriteError) {
  dir_.Write("A.DAT", "abc");
  SharedFile f("C:\\A.DAT");
  const bool opened = OpenShared(f, 1, kReadDenyNone, 0, 0);
  ASSERT_TRUE(opened);
  // The byte is only buffered, so no error arises yet; it comes when CloseFile writes the buffer
  // out. Callers therefore have to expect a write error from the close as well.
  WriteBytes(f, "x", 1);
  try {
    CloseFile(f);
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code, 101);
  }
}

TEST_F(FileShareTest, EmptyNameCreatesOnStandardOutput) {
  SharedFile f("");
  bool created = false;
  testing::internal::CaptureStdout();  // standard output goes to a file meanwhile
  ConsoleLine("Building filelist ...");
  // Ten retries are allowed, but standard output has no holder to wait for, so no sleep may be
  // recorded.
  created = CreateTextShared(f, 10, 10);
  ASSERT_TRUE(created);
  // The byte 0xC9 goes out unchanged, and the line ends in CR LF even here, while console lines
  // end in a plain LF.
  WriteTextLine(f, "line \xC9");
  // Closing must write out the text but leave standard output open, or the console line that
  // follows would be lost or come out of order.
  CloseFile(f);
  ConsoleLine("All done!");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Building filelist ...\nline \xC9\r\nAll done!\n");
  EXPECT_TRUE(time_.sleeps.empty());
}

TEST_F(FileShareTest, SizesExistenceAndDeletion) {
  dir_.Write("EMPTY.DAT", "");
  dir_.Write("FIVE.DAT", "12345");
  std::filesystem::create_directory(dir_.Path("SUB"));
  // -1 stands for a file that can't be sized, which keeps it apart from an empty file with 0.
  EXPECT_EQ(GetFileSize("C:\\NONE.DAT"), -1);
  EXPECT_EQ(GetFileSize("C:\\EMPTY.DAT"), 0);
  EXPECT_EQ(GetFileSize("C:\\five.dat"), 5);
  EXPECT_EQ(GetFileSize(""), -1);
  EXPECT_TRUE(FileExists("C:\\FIVE.DAT"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("C:\\SUB"));
  EXPECT_FALSE(FileExists("C:\\NONE.DAT"));
  {
    HeldFile other("C:\\FIVE.DAT", 0x40);
    EXPECT_FALSE(DeleteFile("C:\\FIVE.DAT"));  // open elsewhere: refused, as under file sharing
  }
  // The holder's scope has ended, so the same deletion now works; the one after it fails because
  // the file is gone.
  EXPECT_TRUE(DeleteFile("C:\\FIVE.DAT"));
  EXPECT_FALSE(DeleteFile("C:\\FIVE.DAT"));
  EXPECT_FALSE(DeleteFile("C:\\SUB"));
}

// A name in a folder that may be listed but not searched: access is denied,
// which counts as found, as a directory search ending in "access denied" does.
// Run without root's rights, for which the folder would not refuse.
TEST_F(FileShareTest, FileBehindDeniedAccessCountsAsExisting) {
  dir_.Write("LOCKED/X.TXT", "x");
  dir_.Write("OPEN/Y.TXT", "y");
  chmod(dir_.path.c_str(), 0755);
  // Without the execute bits names can be listed, but nothing behind them can be reached.
  chmod(dir_.Path("LOCKED").c_str(), 0644);
  // The locked file counts as existing in either spelling, yet its size is -1. Names that are
  // plainly absent from a reachable folder still count as missing.
  EXPECT_TRUE(RunUnprivileged([] {
    return FileExists("C:\\LOCKED\\X.TXT") && FileExists("C:\\locked\\x.txt") &&
           GetFileSize("C:\\LOCKED\\X.TXT") == -1 && FileExists("C:\\OPEN\\Y.TXT") &&
           !FileExists("C:\\OPEN\\NONE.TXT") && !FileExists("C:\\NONE\\Y.TXT");
  }));
  // The right to search is needed again before the folder can be emptied.
  chmod(dir_.Path("LOCKED").c_str(), 0755);
}

TEST(PathParts, SplitAtTheLastSeparator) {
  // The folder part keeps its separator or colon. The name loses only its last extension, so
  // LIST.TAR.GZ gives LIST.TAR, and is cut to eight characters.
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"C:\\FILES\\FILELIST.TXT", "C:\\FILES\\", "FILELIST"},
      {"FILES/FILELISTING.TXT", "FILES/", "FILELIST"},
      {"C:FILELIST.TXT", "C:", "FILELIST"},
      {"FILELIST", "", "FILELIST"},
      {"C:\\A.B\\LIST.TAR.GZ", "C:\\A.B\\", "LIST.TAR"},
      {"C:\\DIR\\", "C:\\DIR\\", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirPart(c.path), c.dir) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
  }
  // The 91 characters are first cut to 79, which leaves 70 D, the separator and 8 N. The folder
  // part of 71 is then cut to 67 and loses its separator.
  const std::string longPath = std::string(70, 'D') + "\\" + std::string(20, 'N');
  EXPECT_EQ(DirPart(longPath), std::string(67, 'D'));
  EXPECT_EQ(NamePart(longPath), std::string(8, 'N'));
  EXPECT_EQ(DirPart(std::string(85, 'D') + "\\X"), "");  // cut to 79 first: no separator left
  EXPECT_EQ(NamePart(std::string(85, 'D') + "\\X"), std::string(8, 'D'));
}

TEST(Multitasker, NoDesqviewOnLinux) {
  DetectMultitasker();
  EXPECT_FALSE(UnderDesqview);
  // There is nothing to check but that the call returns.
  ReleaseTimeSlice();
}

}  // namespace
