// The texts of the renditions: file dates as the file line shows them,
// human sizes, board text made HTML and JSON, the FILELIST made UTF-8, the
// new-files cut-off.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>

#include "filelist/board/file_dates.h"
#include "filelist/outputs/file_line.h"
#include "filelist/outputs/json_writer.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/rendition.h"
#include "filelist/outputs/utf8_text.h"
#include "filelist/outputs/web/html_text.h"
#include "shared/codepage.h"
#include "support/temp_dir.h"

namespace {

// The year is the stored byte, not a calendar year: 95 is 1995 and 0 is 2000. The casts keep 0 to
// 255, so impossible days and months reach the code under test unchanged.
FildirRecord Dated(int day, int month, int year) {
  FildirRecord r;
  r.FileName = "A.ZIP";
  r.Day = static_cast<uint8_t>(day);
  r.Month = static_cast<uint8_t>(month);
  r.Year = static_cast<uint8_t>(year);
  return r;
}

std::string IsoDate(const CalendarDate& date) {
  std::string out;
  AppendIsoDate(out, date);
  return out;
}

TEST(RenditionText, FileDatesRunIntoRealDatesAsOnTheFileLine) {
  // A year byte of 70 or more counts from 1900, a lower one from 2000. Days and months out of
  // range run on into their neighbours: in 0/0/0, month 0 of 2000 is December 1999, and day 0 of
  // that is 30 November 1999. Likewise 31 February 1995 is three days past the 28th, 3 March.
  const struct {
    int day, month, year;
    const char* iso;
  } cases[] = {
      {5, 3, 95, "1995-03-05"},
      {1, 1, 0, "2000-01-01"},
      {31, 12, 69, "2069-12-31"},
      {1, 1, 70, "1970-01-01"},
      {0, 0, 0, "1999-11-30"},
      {31, 2, 95, "1995-03-03"},
      {29, 2, 96, "1996-02-29"},
      {29, 2, 0, "2000-02-29"},
      {30, 2, 0, "2000-03-01"},
      {1, 13, 95, "1996-01-01"},
      {0, 1, 95, "1994-12-31"},
      // A day or month byte of 100 or more: the date the file line shows.
      {255, 255, 255, "2159-05-02"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsoDate(FileLineDate(Dated(c.day, c.month, c.year))), c.iso) << c.day << "/" << c.month << "/" << c.year;
}

// Whatever the bytes, the renditions' date is the one the file line shows
// (DD/MM/YY in columns 18-25), a day or month of 100 or more included.
TEST(RenditionText, FileDatesAgreeWithTheFileLineForAnyBytes) {
  // The values sit on both sides of the borders: 69 and 70 for the century, 12 and 13 for the
  // month, 99 and 100 for what fits two digits.
  for (const int day : {0, 1, 29, 31, 99, 100, 150, 255})
    for (const int month : {0, 1, 2, 12, 13, 99, 100, 200, 255})
      for (const int year : {0, 69, 70, 95, 99, 120, 199, 255}) {
        const FildirRecord record = Dated(day, month, year);
        const std::string iso = IsoDate(FileLineDate(record));
        Text line;
        AppendFileLine(ListedRecordOf(record), 0, line);
        // Turns 1995-03-05 into 05/03/95 and compares it with the eight characters from index 17,
        // which is column 18. The century is not compared here, as the file line has only two
        // digits for the year.
        EXPECT_EQ(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(2, 2), line.substr(17, 8))
            << day << "/" << month << "/" << year;
      }
}

// The creation time carries the zone's offset at that moment.
TEST(RenditionText, TimesCarryTheirOffsetFromUtc) {
  const char* old = getenv("TZ");
  // Copied because setenv may invalidate the text getenv returned. The pointer itself serves later
  // only to tell an unset TZ from an empty one.
  const std::string saved = old != nullptr ? old : "";
  // TZ strings give the offset with the sign reversed: EST5 lies west of UTC and comes out as
  // -05:00, CET-1 as +01:00. The same CET zone gives +01:00 in December and +02:00 in July, so the
  // offset must be that of the moment shown, not of the time of the run.
  const struct {
    const char* zone;
    LocalDateTime moment;
    const char* iso;
  } cases[] = {
      {"UTC", {1995, 12, 21, 9, 5, 0}, "1995-12-21T09:05:00+00:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 12, 31, 16, 37, 3}, "2026-12-31T16:37:03+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 7, 1, 12, 0, 0}, "2026-07-01T12:00:00+02:00"},
      {"EST5EDT,M3.2.0,M11.1.0", {1996, 1, 2, 23, 59, 59}, "1996-01-02T23:59:59-05:00"},
      {"<+0530>-5:30", {2000, 2, 29, 0, 0, 0}, "2000-02-29T00:00:00+05:30"},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    // Makes the C library take up the new TZ value.
    tzset();
    EXPECT_EQ(IsoDateTime(c.moment), c.iso) << c.zone;
  }
  if (old != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // Needed after the restore too, or later tests would keep the last zone of the table.
  tzset();
}

TEST(RenditionText, HumanSizes) {
  // Units go by 1024 with one rounded decimal, and the unit is chosen after rounding. 1048524
  // bytes are 1023.949 KiB and stay 1023.9 KiB; 1048535 are 1023.96, which would round to 1024.0
  // KiB, so they show as 1.0 MiB. Negative sizes stay in plain bytes.
  const struct {
    int64_t bytes;
    const char* shown;
  } cases[] = {
      {0, "0 B"},           {1023, "1023 B"},        {1024, "1.0 KiB"},
      {1535, "1.5 KiB"},    {2345678, "2.2 MiB"},    {1048524, "1023.9 KiB"},
      {1048535, "1.0 MiB"}, {1073741824, "1.0 GiB"}, {2147483647, "2.0 GiB"},
      {-5, "-5 B"},
  };
  for (const auto& c : cases) EXPECT_EQ(HumanSize(c.bytes), c.shown) << c.bytes;
  EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(-1000), "-1,000");
}

TEST(RenditionText, BoardTextNeverBecomesMarkup) {
  // Besides the five markup characters, the bytes go through the board's code page. Control bytes
  // become the glyphs of that page, so a line feed is shown as a character and breaks no line, and
  // a zero byte becomes a blank. That case gives its length because a plain literal would end at
  // the zero.
  const struct {
    std::string bytes;
    std::string html;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"Tom's & Jerry's", "Tom&#39;s &amp; Jerry&#39;s"},
      {"\x9B\xB3\xDB", "¢│█"},
      {std::string("\x01\x0A\x0D\x00", 4), "☺◙♪ "},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText(c.bytes), c.html) << c.bytes;
  // The code page is a setting of the whole process: byte 9B is a cent sign under 437 and a small
  // o with stroke under 865. It is put back below, or later tests would read their bytes under
  // 865.
  SetBoardCodePage(CodePage::k865);
  EXPECT_EQ(HtmlText("\x9B\x9D"), "øØ");
  SetBoardCodePage(CodePage::k437);
}

TEST(RenditionText, JsonStringsAreValidWithControlsEscaped) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\x00\x1F\x0A\x7F", 4), "\"\\u0000\\u001f\\u000a\x7F\""},
      {"\x9B\xC9", "\"¢╔\""},
      {"</script>", "\"</script>\""},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json) << c.bytes;
  }
}

TEST(RenditionText, FilelistTextInUtf8WithLfLineEnds) {
  const struct {
    std::vector<std::string> chunks;
    std::string utf8;
  } cases[] = {
      {{"ab\r\ncd\r\n"}, "ab\ncd\n"},  {{"ab\r", "\ncd"}, "ab\ncd"},  // CR LF split between two writes
      {{"a\rb\r\r\n"}, "a\rb\r\n"},                                   // a CR of its own stays
      {{"\xD5\xCD\xB8\r\n"}, "╒═╕\n"}, {{"x\r"}, "x\r"},              // held, then given back at the end
  };
  for (const auto& c : cases) {
    std::string out;
    // Carries a CR at the end of one chunk over to the next call, which alone can tell whether an
    // LF follows. For "ab\r" and "\ncd" the first call gives "ab" and holds the CR; the second
    // drops it and writes the LF.
    bool crHeld = false;
    for (const std::string& chunk : c.chunks) AppendUtf8Text(out, chunk, crHeld);
    // AppendUtf8Text cannot know which chunk is the last, so its caller must write out a CR still
    // held, or the text "x\r" would lose its last byte.
    if (crHeld) out += '\r';
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(RenditionText, NewFilesCutOffIsTheLastMonthRuleWithDays) {
  // Run on 15 March 1996 at 10:00 with 7 days: 8 March is the cut-off day.
  const LocalDateTime now{1996, 3, 15, 10, 0, 0};
  // The cut-off is 8 March at 10:00. A file date has no time and counts as midnight, so a file of
  // the 8th lies before it and one of the 9th after it. The window ends at the moment of the run,
  // which keeps out the 16th.
  const NewFilesWindow cutOff = NewFilesCutOff(now, 7);
  EXPECT_FALSE(IsNewFile(Dated(8, 3, 96), cutOff));
  EXPECT_TRUE(IsNewFile(Dated(9, 3, 96), cutOff));
  EXPECT_TRUE(IsNewFile(Dated(15, 3, 96), cutOff));
  EXPECT_FALSE(IsNewFile(Dated(16, 3, 96), cutOff));  // dated ahead of the clock: never new
  EXPECT_FALSE(IsNewFile(Dated(1, 1, 99), cutOff));
  // Across a leap day and a year's end.
  EXPECT_TRUE(IsNewFile(Dated(29, 2, 96), NewFilesCutOff({1996, 3, 1, 12, 0, 0}, 2)));
  // Two days before 1 March 1996 at noon is 28 February at noon, as that year has a 29th; midnight
  // of the 28th is too early.
  EXPECT_FALSE(IsNewFile(Dated(28, 2, 96), NewFilesCutOff({1996, 3, 1, 12, 0, 0}, 2)));
  EXPECT_TRUE(IsNewFile(Dated(31, 12, 95), NewFilesCutOff({1996, 1, 2, 12, 0, 0}, 3)));
  EXPECT_FALSE(IsNewFile(Dated(30, 12, 95), NewFilesCutOff({1996, 1, 2, 12, 0, 0}, 3)));
  // At midnight the cut-off day itself is new.
  EXPECT_TRUE(IsNewFile(Dated(8, 3, 96), NewFilesCutOff({1996, 3, 15, 0, 0, 0}, 7)));
  EXPECT_FALSE(IsNewFile(Dated(1, 1, 75), cutOff));
  // The same from the stored date bytes, as the renditions' records give them
  // (a year below 70 is 20xx).
  EXPECT_FALSE(IsNewFileDated(8, 3, 96, cutOff));
  EXPECT_TRUE(IsNewFileDated(9, 3, 96, cutOff));
  EXPECT_FALSE(IsNewFileDated(1, 1, 0, cutOff));  // 2000: ahead of the clock
  // The window reaches back to 27 December 1999, so year byte 0 must be read as 2000 for this file
  // to fall inside it.
  EXPECT_TRUE(IsNewFileDated(1, 1, 0, NewFilesCutOff({2000, 1, 3, 8, 0, 0}, 7)));
  EXPECT_FALSE(IsNewFileDated(1, 1, 75, cutOff));
}

}  // namespace

namespace {

// A section's part rendered by the row and handed to its output, as the
// directory loop does.
void Feed(const OutputRow& row, OpenOutput& out, const SectionInfo& section, SinkPart part,
          const std::vector<ListedRecord>& records = {}) {
  // The JSON test relies on the 5: its entry of conference 5 must come out as not private, the one
  // of conference 7 as private.
  const RenderRules rules{false, 5, false, 0};
  Rendered text;
  // For the records part this pointer is set but not used. A row may leave begin or end null; the
  // output is then still handed that part, with an empty text.
  SectionRenderer render = part == SinkPart::kBegin ? row.begin : row.end;
  if (part == SinkPart::kRecords)
    row.records(rules, records.data(), records.size(), text);
  else if (render != nullptr)
    render(rules, section, text);
  out.take(section, part, text);
}

TEST(RenditionText, JsonStreamParsesWithEveryShapeOfDirectory) {
  TempDir dir;
  OutputOptions options;
  options.json = dir.Path("board.json");
  OpenOutput json;
  ASSERT_EQ(kJsonOutput.open({options, "", 0, 0, options.json, options.json}, json), "");
  RunFacts facts;
  facts.bbsName = "Quote \" and \\ board";
  facts.created = {1995, 12, 21, 9, 5, 0};
  // Files, kilobytes and downloads. They say three files while only two entries are fed, so the
  // totals in the JSON must come from here and not from counting entries.
  facts.totals = {3, 30, 7};
  facts.highestDir = 1;
  json.head(facts);
  const Text one = "ONE", none = "NONE LISTED";
  const Counters oneStats{2, 20, 5}, noStats{};
  ListedRecord file;
  file.name = "A.ZIP";
  file.description = "tab\there\x01 <script>";
  file.day = 1, file.month = 1, file.year = 70;
  file.fileSize = 2047;
  file.confNumber = 5;
  // A section holds pointers to its name and counters, so these are named locals that outlive it.
  const SectionInfo first{1, &one, &oneStats, &oneStats}, empty{0, &none, &noStats, &noStats};
  Feed(kJsonOutput, json, first, SinkPart::kBegin);
  Feed(kJsonOutput, json, first, SinkPart::kRecords, {file});  // the entries in two blocks
  file.name = "B.ZIP";
  file.confNumber = 7;
  // The comma between A.ZIP and B.ZIP has to be written across two calls; without it the document
  // would not parse.
  Feed(kJsonOutput, json, first, SinkPart::kRecords, {file});
  Feed(kJsonOutput, json, first, SinkPart::kEnd);
  Feed(kJsonOutput, json, empty, SinkPart::kBegin);
  Feed(kJsonOutput, json, empty, SinkPart::kEnd);
  ASSERT_EQ(json.finish().warnings, std::vector<std::string>{});
  // Python's own parser judges the document, so a stray comma or a raw control byte fails the test
  // as surely as a wrong value: either ends the script with a non-zero status.
  const std::string check =
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "assert d['board']=='Quote \" and \\\\ board', d['board']\n"
      "assert d['totals']=={'directories':2,'files':3,'kilobytes':30,'downloads':7}, d['totals']\n"
      "assert [x['number'] for x in d['directories']]==[1,0]\n"
      "e=d['directories'][0]['entries']\n"
      "assert [x['name'] for x in e]==['A.ZIP','B.ZIP'] and e[1]['private'] and not e[0]['private']\n"
      "assert e[0]['description']=='tab\\there\\x01 <script>', repr(e[0]['description'])\n"
      "assert e[0]['size']==2047 and e[0]['date']=='1970-01-01'\n"
      "assert d['directories'][1]['entries']==[]\n";
  dir.Write("check.py", check);
  const std::string command = "python3 '" + dir.Path("check.py") + "' '" + dir.Path("board.json") + "' 2>&1";
  EXPECT_EQ(system(command.c_str()), 0) << dir.Read("board.json");
}

}  // namespace
