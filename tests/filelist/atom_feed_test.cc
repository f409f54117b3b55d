// The Atom feed's pieces: the site URL, which dates it takes, the newest
// entries kept, the ids, and a whole document against its golden file.
#include "filelist/outputs/atom_feed.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "support/golden_diff.h"

namespace {

// Dates as text serve two needs here: a failed check shows them readably, and dates with
// four-digit years compare in time order as strings, so "2026-02-28" sorts before "2026-03-02".
// The append goes to a fresh string, so nothing precedes the date.
std::string Iso(const CalendarDate& date) {
  std::string text;
  AppendIsoDate(text, date);
  return text;
}

TEST(AtomFeedTest, SiteUrls) {
  struct Case {
    const char* given;
    const char* url;  // nullptr: refused
  } cases[] = {
      {"https://bbs.example.org/files/", "https://bbs.example.org/files/"},
      {"https://bbs.example.org/files", "https://bbs.example.org/files/"},
      {"http://bbs.example.org", "http://bbs.example.org/"},
      {"HTTPS://bbs.example.org:8443/a%20b/", "HTTPS://bbs.example.org:8443/a%20b/"},
      {"ftp://bbs.example.org/", nullptr},
      {"bbs.example.org/files/", nullptr},
      {"https://", nullptr},
      {"https:///files/", nullptr},
      {"https://bbs.example.org/files/?page=1", nullptr},
      {"https://bbs.example.org/#top", nullptr},
      {"https://bbs.example.org/my files/", nullptr},
      {"https://bbs.example.org/\"x\"", nullptr},
      {"https://bbs.example.org/<x>", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string url = "unchanged";
    EXPECT_EQ(NormalSiteUrl(c.given, url), c.url != nullptr) << c.given;
    // The stored URL is compared for accepted input alone; for a refused one the test pins down
    // the false result and not what url then holds.
    if (c.url != nullptr) EXPECT_EQ(url, c.url) << c.given;
  }
}

TEST(AtomFeedTest, DatesTakenOnARun) {
  // The age limit runs from the moment of the run, while an upload date stands for its midnight.
  // Seven days before 10 March 18:30 is 3 March 18:30, so 3 March at 00:00 falls outside; a run at
  // 00:00 puts the limit exactly on it, and the limit itself still counts.
  const LocalDateTime evening{2026, 3, 10, 18, 30, 0}, midnight{2026, 3, 10, 0, 0, 0};
  struct Case {
    CalendarDate date;
    LocalDateTime now;
    bool wanted;
  } cases[] = {
      {{2026, 3, 10}, evening, true},   // today
      {{2026, 3, 11}, evening, false},  // tomorrow: in the future
      {{2027, 1, 1}, evening, false},   // far in the future
      {{2026, 3, 4}, evening, true},    // six days back
      {{2026, 3, 3}, evening, false},   // the cut-off day, seven days back
      {{2026, 3, 3}, midnight, true},   // ... taken by a run at midnight
      {{2026, 3, 2}, midnight, false},  // before it
      {{1995, 6, 1}, evening, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AtomDateWanted(c.date, c.now, 7), c.wanted) << Iso(c.date) << " at " << c.now.hour;
}

// The name carries the order number, so an expected "F6" says that the seventh entry offered was
// kept.
AtomEntry Entry(const CalendarDate& date, uint64_t order) {
  AtomEntry e;
  e.date = date;
  e.order = order;
  e.name = "F" + std::to_string(order);
  return e;
}

TEST(AtomFeedTest, TheNewestEntriesNewestFirst) {
  AtomSelection selection;
  selection.limit = 4;
  // Dates in listing order; of one date the earlier listed comes first.
  const CalendarDate dates[] = {{2026, 3, 1}, {2026, 3, 5}, {2026, 2, 28}, {2026, 3, 5},
                                {2026, 3, 2}, {2026, 3, 1}, {2026, 3, 9},  {2025, 12, 31}};
  uint64_t order = 0;
  for (const CalendarDate& date : dates) {
    // Asked before the offer, since the offer changes the selection. The first four fill it; F4 (2
    // March) then pushes out F2 (28 February), and F5 loses to F0, of the same date but listed
    // earlier. F6 pushes out F0, which leaves 2 March as the oldest kept, and F7 is too old.
    EXPECT_EQ(AtomWouldKeep(selection, date, order), order < 4 || Iso(date) >= "2026-03-02") << order;
    OfferAtomEntry(selection, Entry(date, order++));
  }
  std::vector<std::string> names;
  for (const AtomEntry& e : NewestFirst(selection)) names.push_back(e.name + " " + Iso(e.date));
  EXPECT_EQ(names, (std::vector<std::string>{"F6 2026-03-09", "F1 2026-03-05", "F3 2026-03-05", "F4 2026-03-02"}));
  // Taking the sorted list empties the selection, so a second call would not give the same entries
  // again.
  EXPECT_TRUE(selection.kept.empty());

  AtomSelection few;
  few.limit = 10;
  OfferAtomEntry(few, Entry({2026, 1, 1}, 0));
  EXPECT_EQ(NewestFirst(few).size(), 1u);
}

// Date bytes as stored: day, month, year from 1900 (below 70: from 2000).
TEST(AtomFeedTest, TheCollectorCountsRowsAndKeepsTheNewest) {
  AtomCollector c;
  // The run looks back seven days, to 3 March 18:00, and keeps at most three entries; the last
  // argument turns the anchors on.
  StartAtomCollector(c, {2026, 3, 10, 18, 0, 0}, 7, 3, true);
  AtomCollectDirectory(c, 4, "Games");
  AtomCollectFile(c, "OLD.ZIP", "too old", 1, 1, 126);
  AtomCollectFile(c, "A.ZIP", "first A", 5, 3, 126);
  AtomCollectFile(c, "AHEAD.ZIP", "tomorrow", 11, 3, 126);
  AtomCollectFile(c, "A.ZIP", "second A", 9, 3, 126);
  AtomCollectDirectory(c, 9, "Tools");
  AtomCollectFile(c, "A.ZIP", "in another directory", 8, 3, 126);
  // Day 0 of month 3 is the last day of February, as the FILELIST line shows it.
  AtomCollectFile(c, "ZERO.ZIP", "day byte 0", 0, 3, 126);
  // Day 40 counts on from the 28 days of February to 12 March, two days after the run, so the row
  // is refused as a future date.
  AtomCollectFile(c, "MARCH.ZIP", "day byte 40 of February", 40, 2, 126);
  std::vector<std::string> got;
  for (const AtomEntry& e : NewestFirst(c.selection))
    got.push_back(e.name + " " + Iso(e.date) + " dir " + std::to_string(e.dir) + " " + e.dirName + " row " +
                  std::to_string(e.position) + " " + e.anchor + ": " + e.description);
  // Refused rows still count: OLD.ZIP is row 0 and AHEAD.ZIP row 2, which puts the second A.ZIP on
  // row 3. The "-2" of a repeated name starts afresh in the next directory, as the row numbers do.
  EXPECT_EQ(got, (std::vector<std::string>{"A.ZIP 2026-03-09 dir 4 Games row 3 f-A.ZIP-2: second A",
                                           "A.ZIP 2026-03-08 dir 9 Tools row 0 f-A.ZIP: in another directory",
                                           "A.ZIP 2026-03-05 dir 4 Games row 1 f-A.ZIP: first A"}));

  // Starting again on the same collector must clear the earlier run. With 30 days, 28 February is
  // now recent enough, and without anchors the text ends in a bare space.
  StartAtomCollector(c, {2026, 3, 10, 18, 0, 0}, 30, 10, false);
  AtomCollectDirectory(c, 9, "Tools");
  AtomCollectFile(c, "ZERO.ZIP", "", 0, 3, 126);
  AtomCollectFile(c, "MARCH.ZIP", "", 40, 2, 126);
  got.clear();
  for (const AtomEntry& e : NewestFirst(c.selection)) got.push_back(e.name + " " + Iso(e.date) + " " + e.anchor);
  EXPECT_EQ(got, (std::vector<std::string>{"ZERO.ZIP 2026-02-28 "})) << "day 40 of February is 12 March: in the future";
}

TEST(AtomFeedTest, TimesWithTheirZoneOffsets) {
  struct Case {
    int offset;
    const char* text;
  } cases[] = {
      {0, "2026-07-04T00:00:00+00:00"},
      {120, "2026-07-04T00:00:00+02:00"},
      {-330, "2026-07-04T00:00:00-05:30"},
      {765, "2026-07-04T00:00:00+12:45"},
  };
  // Offsets are minutes east of UTC: 765 is 12 hours 45 minutes, and -330 gives -05:30. The clock
  // time stays as given and only the suffix changes.
  for (const Case& c : cases) EXPECT_EQ(AtomTime({2026, 7, 4, 0, 0, 0}, c.offset), c.text);
}

TEST(AtomFeedTest, IdsKeepToTheFileAndItsUploadDate) {
  const std::string id = AtomEntryId("Nordlys", 7, "FILE.ZIP", {2026, 3, 1});
  EXPECT_TRUE(std::regex_match(id, std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                              "[0-9a-f]{12}")))
      << id;
  // The same four facts must give the same id on a later run, or feed readers would show old files
  // as new.
  EXPECT_EQ(AtomEntryId("Nordlys", 7, "FILE.ZIP", {2026, 3, 1}), id);
  const std::set<std::string> others = {
      id,
      AtomEntryId("Nordlys", 7, "FILE.ZIP", {2026, 3, 2}),  // uploaded again
      AtomEntryId("Nordlys", 8, "FILE.ZIP", {2026, 3, 1}),  // in another directory
      AtomEntryId("Nordlys", 7, "FILE.ARJ", {2026, 3, 1}),
      AtomEntryId("Sydlys", 7, "FILE.ZIP", {2026, 3, 1}),
      AtomEntryId("Nordlys", 71, "FILE.ZIP", {2026, 3, 1}),
  };
  // A set drops duplicates, so six members prove that no two of the ids are equal.
  EXPECT_EQ(others.size(), 6u);
}

TEST(AtomFeedTest, ADocumentWithBoardBytesAndLinks) {
  AtomFeedFacts facts;
  facts.bbsName = "Nordlys <BBS> & \"friends\"";
  facts.created = {2026, 3, 10, 18, 30, 5};
  facts.createdOffset = 60;
  facts.siteUrl = "https://bbs.example.org/files/";
  facts.feedName = "new.atom";
  // With two rows a page, position 2, counted from 0, is the first row of the second page.
  facts.pageSize = 2;
  AtomEntry a = Entry({2026, 3, 9}, 1);
  a.dir = 7;
  // The literal is split because a hex escape takes in any hex digits that follow: "\x81be" would
  // be read as one number.
  a.dirName =
      "Games \x01 \x81"
      "ber";
  a.name = "GAME 1.ZIP";
  a.description = "It's <b>bold</b> & \x7f\x1b[0m";
  a.position = 2;
  // The space of the name stands as "_20" in the anchor, so "_201" is that space followed by the
  // 1.
  a.anchor = "f-GAME_201.ZIP";
  a.midnightOffset = 60;
  AtomEntry b = Entry({2026, 3, 8}, 0);
  b.dir = 0;
  b.dirName = "Misc";
  b.name = "A.TXT";
  b.anchor = "f-A.TXT-2";
  b.midnightOffset = 60;
  EXPECT_TRUE(MatchesGolden(AtomFeed(facts, {a, b}), "tests/filelist/golden/atom_links.atom"));
  // The same facts without a site URL and without entries cover the feed of a run that found
  // nothing new.
  facts.siteUrl.clear();
  EXPECT_TRUE(MatchesGolden(AtomFeed(facts, {}), "tests/filelist/golden/atom_empty.atom"));
}

}  // namespace
