// Which records the listing takes and what they count, as tables of cases.
#include "filelist/board/selection.h"

#include <gtest/gtest.h>

#include "shared/clock.h"

namespace {

// Feeds hand-made records and rules to the selection functions and checks the answers against
// tables of cases. File() gives a listable record that a case then spoils in one respect, and
// Rules() gives the settings it is judged by. The fixed values in File() are what the counting
// test expects back: 1536 bytes come out as 2 K, with 7 downloads. The date test replaces the
// clock and has to put it back when its cases are done.
FildirRecord File(int16_t conf, uint8_t listable = 1) {
  FildirRecord r;
  r.FileName = "A.ZIP";
  r.ConfNumber = conf;
  r.Listable = listable;
  r.Year = 95;
  r.Month = 6;
  r.Day = 1;
  r.FileSize = 1536;
  r.Downloads = 7;
  return r;
}

// Private-only wins over including private files, so the two flags are never set together:
// Rules(true, true) gives PrivateOnly alone. Conference 5 counts as public beside conference 0,
// and 9 is the excluded one.
SelectionRules Rules(bool includePrivate, bool privateOnly) {
  SelectionRules rules;
  rules.IncludePrivate = includePrivate && !privateOnly;
  rules.PrivateOnly = privateOnly;
  rules.PublicConf = 5;
  rules.ConfExcluded[9] = 1;
  return rules;
}

TEST(SelectionTest, PrivacyAndConferences) {
  struct Case {
    const char* what;
    FildirRecord record;
    bool publicOnly, withPrivate, privateOnly;  // PassesListingTest under the three settings
  } cases[] = {
      {"conference 0", File(0), true, true, false},
      {"the public conference", File(5), true, true, false},
      {"a private conference", File(7), false, true, true},
      {"an excluded conference", File(9), false, false, false},
      {"not listable", File(0, 0), false, false, false},
      {"negative conference: private, never excluded", File(-3), false, true, true},
      {"conference beyond the table: never excluded", File(300), false, true, true},
      {"empty name",
       [] {
         FildirRecord r = File(0);
         r.FileName.clear();
         return r;
       }(),
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PassesListingTest(c.record, Rules(false, false)), c.publicOnly);
    EXPECT_EQ(PassesListingTest(c.record, Rules(true, false)), c.withPrivate);
    EXPECT_EQ(PassesListingTest(c.record, Rules(true, true)), c.privateOnly);
  }
}

// The cut-off is the same day and time one month earlier, and a file's date counts as midnight. At
// 10:00 on 15 March the cut-off is 15 February 10:00, so a file of the 15th is too old and one of
// the 16th passes. "31 February" must not roll over to 3 March, or the file of 1 March would drop
// out. Year byte 1 has to be read as 2001.
TEST(SelectionTest, LastMonthOnly) {
  struct Case {
    LocalDateTime now;
    int year, month, day;  // the file's date
    bool listed;
  } cases[] = {
      {{1995, 3, 15, 10, 0, 0}, 95, 2, 15, false},  {{1995, 3, 15, 10, 0, 0}, 95, 2, 16, true},
      {{1995, 3, 15, 0, 0, 0}, 95, 2, 15, true},  // only at midnight the cut-off day itself passes
      {{1996, 1, 10, 12, 0, 0}, 95, 12, 10, false}, {{1996, 1, 10, 12, 0, 0}, 95, 12, 11, true},
      {{1996, 1, 10, 12, 0, 0}, 75, 12, 11, false},  // 1975 is never within the last month
      {{1995, 3, 31, 12, 0, 0}, 95, 3, 1, true},     // 31 March: cut-off "31 February"
      {{2001, 2, 1, 12, 0, 0}, 1, 1, 2, true},
  };
  SelectionRules rules = Rules(false, false);
  rules.LastMonthOnly = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now.year << "-" << c.now.month << "-" << c.now.day << " file " << c.year << "-"
                                    << c.month << "-" << c.day);
    // The callback refers to an element of the local table, so it must not stay installed after
    // the test returns.
    SetClockForTests([&] { return c.now; });
    FildirRecord r = File(0);
    r.Year = static_cast<uint8_t>(c.year);
    r.Month = static_cast<uint8_t>(c.month);
    r.Day = static_cast<uint8_t>(c.day);
    // The record passes the other listing rules, so both functions must give the same answer,
    // decided by the date alone.
    EXPECT_EQ(WithinLastMonth(r, rules), c.listed);
    EXPECT_EQ(PassesListingTest(r, rules), c.listed);
  }
  SetClockForTests({});
  rules.LastMonthOnly = false;
  FildirRecord old = File(0);
  old.Year = 75;
  EXPECT_TRUE(WithinLastMonth(old, rules));
}

TEST(SelectionTest, SizeInK) {
  // Rounds to the nearest K with halves going up, as (bytes + 512) / 1024 does: 511 gives 0 and
  // 512 gives 1.
  for (auto [bytes, k] : {std::pair<int64_t, int64_t>{0, 0}, {511, 0}, {512, 1}, {1535, 1}, {1536, 2}, {1024, 1}})
    EXPECT_EQ(SizeInK(bytes), k) << bytes;
}

TEST(SelectionTest, CountRecord) {
  struct Case {
    const char* what;
    FildirRecord record;
    uint16_t dirNumber;
    // The totals take in any record with a name, even an unlistable or excluded one; the
    // directory's counters need a record that is listed and a directory number within the table.
    bool inTotals, inDir;
  } cases[] = {
      {"public file", File(0), 3, true, true},
      {"public conference with private files included: once", File(5), 3, true, true},
      {"private file, private not included", File(7), 3, true, false},
      {"not listable", File(0, 0), 3, true, false},
      {"excluded conference", File(9), 3, true, false},
      {"directory number beyond the tables", File(0), 300, true, false},
      {"empty slot",
       [] {
         FildirRecord r = File(0);
         r.FileName.clear();
         return r;
       }(),
       3, false, false},
  };
  // Taken by value, as the loop writes the directory number into its own copy.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    c.record.DirNumber = c.dirNumber;
    Counters totals;
    DirStatsTable dirs{};
    // Private files are included only for conference 5, to show that a public conference is not
    // counted a second time as a private one.
    const SelectionRules rules = Rules(c.record.ConfNumber == 5, false);
    // This call also fills totals and dirs, which start at zero for each case, so the checks below
    // see the share of a single record.
    EXPECT_EQ(CountRecord(c.record, rules, totals, dirs), PassesListingTest(c.record, rules));
    EXPECT_EQ(totals.Files, c.inTotals ? 1 : 0);
    EXPECT_EQ(totals.K, c.inTotals ? 2 : 0);
    EXPECT_EQ(totals.Downloads, c.inTotals ? 7 : 0);
    EXPECT_EQ(dirs[3].Files, c.inDir ? 1 : 0);
    EXPECT_EQ(dirs[3].K, c.inDir ? 2 : 0);
    EXPECT_EQ(dirs[3].Downloads, c.inDir ? 7 : 0);
  }
}

}  // namespace
