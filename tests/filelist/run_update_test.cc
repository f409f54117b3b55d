// The update of the FILELIST's own FILDIR entries after the run: date,
// time and size written back, every other byte kept; the busy and
// no-match cases.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "run_fixture.h"
#include "shared/bytes.h"
#include "shared/cause_line.h"
#include "shared/fildir_record.h"
#include "support/hold_process.h"

namespace {

// Builds a small board from kBoard, runs the program on it and compares the FILDIR bytes from
// before and after the run. Records 0 to 2 are named FILELIST with different extensions and are
// the ones expected to change. Records 3 and 4 point at the same archive under other names and
// must stay as they were, so the match goes by a record's name and not by its path. A run leaves
// FILDIR changed, so the table-driven tests call MakeBoard() again for each case, and a test that
// needs a certain date sets now_ before Run().
const char kBoard[] = R"(
bbs-name "Update BBS"
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries yes
cfg Sorted no
cfg Retries 1
cfg RetryDelay 0
dir 0 Zero
file 0 FILELIST.TXT path="C:\BBS\FILELIST.TXT" desc="This list" date=1990-05-06 time=07:08:09 size=1 dl=40
file 0 FILELIST.ZIP path="C:\BBS\FILELIST.ZIP" desc="Packed list" size=2 listable=0
file 0 FILELIST.ARJ path="C:\BBS\GONE.ARJ" desc="File gone" size=777 conf=9
file 0 FILELST.ZIP path="C:\BBS\FILELIST.ZIP" size=5
file 0 OTHER.ZIP path="C:\BBS\FILELIST.ZIP" size=6
blob "C:\BBS\FILELIST.ZIP" 1234
)";

// Half-open range of offsets within one record, from the year to just past the four bytes of the
// size. One range is enough because date, time and size lie next to each other.
constexpr size_t kDateTimeSizeFirst = FildirOffset::Year, kDateTimeSizeEnd = FildirOffset::FileSize + 4;

class RunUpdateTest : public RunFixture {
 protected:
  std::string Fildir() const { return BoardFile("BBS/DATA/FILDIR"); }
  // Points into the caller's string without copying it or checking n, so the string must outlive
  // the pointer and hold at least n + 1 records. Record(Fildir(), 1) within a ReadFildirRecord()
  // call works because the temporary string lives until the end of the full expression.
  static const uint8_t* Record(const std::string& fildir, size_t n) {
    return reinterpret_cast<const uint8_t*>(fildir.data()) + n * kFildirRecordSize;
  }
  // Every byte outside the date, time and size of the updated records is as before.
  static void ExpectOnlyDateTimeSizeChanged(const std::string& before, const std::string& after, size_t updated) {
    // The loop indexes both strings by the length of the first, so a difference in length has to
    // end the comparison here.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const size_t record = i / kFildirRecordSize, offset = i % kFildirRecordSize;
      // The updated records must be the leading ones: with updated = 3, records 0 to 2 may differ
      // within the range, while record 3 onwards must match in full.
      if (record < updated && offset >= kDateTimeSizeFirst && offset < kDateTimeSizeEnd) continue;
      ASSERT_EQ(before[i], after[i]) << "record " << record << " offset " << offset;
    }
  }
};

TEST_F(RunUpdateTest, EntriesGetTheRunsDateTimeAndTheirFilesSize) {
  struct Case {
    LocalDateTime now;
    // The year as stored in the record: 2000 is expected as 100 and not as 0, yet 2001 as 1, so
    // neither year - 1900 nor year % 100 alone gives all three values.
    uint8_t yearByte;
  } cases[] = {{{2000, 1, 1, 10, 20, 30}, 100}, {{2001, 1, 1, 0, 0, 0}, 1}, {{1999, 12, 31, 23, 59, 58}, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.year);
    now_ = c.now;
    MakeBoard(kBoard);
    const std::string before = Fildir();
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0);
    // The three dots under the update heading match the three updated records, among them the
    // unlistable one and the one whose file is gone.
    EXPECT_NE(run.console.find("\nBuilding filelist C:\\BBS\\FILELIST.TXT\n.\n\n"
                               "Updating size & date on FILELIST.*\n...\n\nAll done!\n"),
              std::string::npos)
        << run.console;
    const std::string after = Fildir();
    ExpectOnlyDateTimeSizeChanged(before, after, 3);
    for (size_t n = 0; n < 3; ++n) {
      const FildirRecord r = ReadFildirRecord(Record(after, n));
      EXPECT_EQ(r.Year, c.yearByte);
      EXPECT_EQ(r.Month, c.now.month);
      EXPECT_EQ(r.Day, c.now.day);
      EXPECT_EQ(r.Hour, c.now.hour);
      EXPECT_EQ(r.Minute, c.now.minute);
      EXPECT_EQ(r.Second, c.now.second);
    }
    // The FILELIST's own record gets the size of the finished FILELIST.
    EXPECT_EQ(ReadFildirRecord(Record(after, 0)).FileSize, static_cast<int32_t>(Filelist().size()));
    // The length of the blob on disk replaces the size=2 that the board gave this record.
    EXPECT_EQ(ReadFildirRecord(Record(after, 1)).FileSize, 1234);
    EXPECT_EQ(ReadFildirRecord(Record(after, 2)).FileSize, 777) << "a missing file keeps its size";
    EXPECT_EQ(after.substr(3 * kFildirRecordSize), before.substr(3 * kFildirRecordSize));
  }
}

// The archive of --zip is complete before the update: its record gets its
// real size and the run's date, and the archive's member is the FILELIST.
TEST_F(RunUpdateTest, TheZippedFilelistsRecordGetsTheArchivesSize) {
  now_ = {2026, 12, 31, 4, 15, 0};
  MakeBoard(kBoard);
  const RunResult run = Run({"--zip", "C:\\BBS\\FILELIST.ZIP", "VESKA.CFG"});
  ASSERT_EQ(run.exitCode, 0) << run.console;
  const std::string zip = BoardFile("BBS/FILELIST.ZIP");
  // Ends the test on a short or empty archive, since substr(30, 12) below throws when the string
  // has fewer than 30 bytes.
  ASSERT_GT(zip.size(), 100u);
  EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
  // A ZIP local file header has 30 fixed bytes and then the member's name, here 12 characters
  // long.
  EXPECT_EQ(zip.substr(30, 12), "FILELIST.TXT");
  const FildirRecord r = ReadFildirRecord(Record(Fildir(), 1));
  EXPECT_EQ(r.FileSize, static_cast<int32_t>(zip.size()));
  EXPECT_EQ(r.Year, 26);
  EXPECT_EQ(r.Month, 12);
  EXPECT_EQ(r.Day, 31);
  EXPECT_EQ(ReadFildirRecord(Record(Fildir(), 0)).FileSize, static_cast<int32_t>(Filelist().size()));
}

// Held by another program, behind another user's link, or not a regular
// file: the record keeps its size, and the cause goes to standard error.
TEST_F(RunUpdateTest, AFileThatCannotBeOpenedKeepsItsSize) {
  const struct {
    const char* what;
    const char* reason;
  } cases[] = {
      {"held", "busy (another program holds it with a sharing lock)"},
      {"nobody's link",
       "a link owned by nobody (uid 65534): not followed, as it belongs to neither root nor the "
       "running user"},
      {"FIFO", "a FIFO, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    if (what == "nobody's link" && geteuid() != 0) continue;  // only root can give a link to another user
    MakeBoard(kBoard);
    const std::string zip = BoardPath("BBS/FILELIST.ZIP");
    // Declared outside the if so that the holder lives through Run() and goes away only at the end
    // of this case.
    std::unique_ptr<HeldFile> holder;
    if (what == "held") {
      holder = std::make_unique<HeldFile>("C:\\BBS\\FILELIST.ZIP", 0x12);
      ASSERT_TRUE(holder->held);
    } else {
      const std::string secret = BoardPath("BBS/SECRET");
      // The real 1234-byte file moves to SECRET and becomes the link's target. Had the run
      // followed the link, the record would show 1234 instead of 2.
      ASSERT_EQ(rename(zip.c_str(), secret.c_str()), 0);
      if (what == "FIFO") {
        ASSERT_EQ(mkfifo(zip.c_str(), 0666), 0);
      } else {
        ASSERT_EQ(symlink(secret.c_str(), zip.c_str()), 0);
        // lchown changes the owner of the link itself; chown would follow it and change SECRET.
        ASSERT_EQ(lchown(zip.c_str(), 65534, 65534), 0);
      }
    }
    std::string causes;
    // The capture points at a local string, so it is taken back before the string goes out of
    // scope. The check in between is an EXPECT, which does not leave the test early.
    SetCauseCaptureForTests(&causes);
    EXPECT_EQ(Run().exitCode, 0);
    SetCauseCaptureForTests(nullptr);
    EXPECT_EQ(ReadFildirRecord(Record(Fildir(), 1)).FileSize, 2);
    // Compares the whole captured text, so the missing GONE.ARJ of record 2 must not add a cause
    // line of its own.
    EXPECT_EQ(causes,
              "qz-veska: size not updated: cannot open C:\\BBS\\FILELIST.ZIP (" + zip + "): " + c.reason + "\n");
  }
}

// A busy FILDIR is no failure of the run: the exit code stays 0, no progress dots appear, and the
// FILELIST is still written to its last line.
TEST_F(RunUpdateTest, FildirHeldWithWriteAccessIsLeftAlone) {
  MakeBoard(kBoard);
  const std::string before = Fildir();
  HeldFile holder("C:\\BBS\\DATA\\FILDIR", 0x42);  // read-write, deny none
  ASSERT_TRUE(holder.held);
  const RunResult run = Run();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.console.find("\nUpdating size & date on FILELIST.*\n\nFILDIR is very heavily accessed at the moment!\n"
                             "Date & Size of filelist(s) NOT updated\n\nAll done!\n"),
            std::string::npos)
      << run.console;
  EXPECT_EQ(Fildir(), before);
  const std::vector<std::string> lines = SplitCrLf(Filelist());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), " " + std::string(77, '-')) << "the FILELIST is complete";
}

TEST_F(RunUpdateTest, NoMatchingRecord) {
  struct Case {
    const char* path;
    const char* console;
  } cases[] = {
      {"C:\\BBS\\LIST.TXT", "\nUpdating size & date on LIST.*\nNo matching files in FILDIR!\n\nAll done!\n"},
      {"C:\\BBS\\filelist.txt", "\nUpdating size & date on filelist.*\nNo matching files in FILDIR!\n\nAll done!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The appended FilelistPath takes the place of the one in kBoard, as the expected console
    // shows. The lower-case path finds nothing although only its case differs from the records'
    // names.
    MakeBoard(std::string(kBoard) + "cfg FilelistPath \"" + c.path + "\"\n");
    const std::string before = Fildir();
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.console.find(c.console), std::string::npos) << run.console;
    EXPECT_EQ(Fildir(), before);
  }
}

TEST_F(RunUpdateTest, TheFirstTwentyMatchesAreUpdated) {
  std::string board = std::string(kBoard);
  for (int n = 0; n < 19; ++n) board += "file 0 FILELIST.X" + std::to_string(10 + n) + " size=3\n";
  MakeBoard(board);  // 3 + 19 = 22 matching records: 0-2 and 5-23
  const std::string before = Fildir();
  const RunResult run = Run();
  // The line breaks on both sides pin the count: a 21st dot would break the match.
  EXPECT_NE(run.console.find("FILELIST.*\n" + std::string(20, '.') + "\n"), std::string::npos) << run.console;
  const std::string after = Fildir();
  // Matches 1 to 3 are records 0 to 2, and from the fourth on match m is record m + 1, as records
  // 3 and 4 do not match.
  EXPECT_EQ(ReadFildirRecord(Record(after, 21)).Year, 95) << "the 20th match (record 21) is updated";
  // Records 22 and 23 match by name too, but come after the twentieth match and keep all their
  // bytes.
  EXPECT_EQ(after.substr(22 * kFildirRecordSize), before.substr(22 * kFildirRecordSize));
}

}  // namespace
