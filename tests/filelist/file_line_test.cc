/*
 * Checks the text line built for one FILDIR record, column by column. Tools() supplies a plain
 * public record, each test changes the fields it is about, and BuildFileLine turns the record into
 * the listed form and formats it. Columns() then cuts out the part to compare. Because the columns
 * are fixed, a value that is too wide has to be cut or replaced rather than push the rest along.
 */
#include "filelist/outputs/file_line.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kPublicConf = 5;

// The line of a record read whole.
Text BuildFileLine(const FildirRecord& record, uint16_t publicConf) {
  Text line;
  AppendFileLine(ListedRecordOf(record), publicConf, line);
  return line;
}

// A public file with no mark: TOOLS.ZIP, 5 March 1995, 2,345,678 bytes, 17 downloads.
FildirRecord Tools() {
  FildirRecord r;
  r.FileName = "TOOLS.ZIP";
  r.Description = "Disk utilities";
  r.Day = 5;
  r.Month = 3;
  r.Year = 95;
  r.FileSize = 2345678;
  r.Downloads = 17;
  r.ConfNumber = 0;
  r.MarkWord = 0xFFFF;
  return r;
}

// Columns of the written line, counted from 1 as in the layout table.
std::string Columns(const std::string& line, size_t first, size_t last) {
  // Both ends are included: columns 1 to 3 are substr(0, 3).
  return line.substr(first - 1, last - first + 1);
}

TEST(FileLine, PublicUnmarkedFileGivesTheWholeLine) {
  EXPECT_EQ(BuildFileLine(Tools(), kPublicConf), "   TOOLS.ZIP     05/03/95  2,291K   17 Disk utilities");
}

TEST(FileLine, MarkCombinations) {
  struct Case {
    uint16_t markWord;
    int16_t conf;
    uint16_t publicConf;
    const char* mark;
  } cases[] = {
      {0xFFFF, 0, kPublicConf, "  "},
      {0xFFFF, 3, kPublicConf, " *"},
      {0x0000, kPublicConf, kPublicConf, "I "},
      {0x0000, 3, kPublicConf, "I*"},
      {0x1234, 0, 0, "I "},
      // 40000 is negative as a signed conference number: never public.
      {0xFFFF, static_cast<int16_t>(40000), 40000, " *"},
  };
  for (const Case& c : cases) {
    FildirRecord r = Tools();
    r.MarkWord = c.markWord;
    r.ConfNumber = c.conf;
    const std::string line = BuildFileLine(r, c.publicConf);
    SCOPED_TRACE(line);
    EXPECT_EQ(Columns(line, 1, 3), std::string(" ") + c.mark);
    EXPECT_EQ(line.substr(3), BuildFileLine(Tools(), kPublicConf).substr(3)) << "the rest of the line moved";
  }
}

// Days and months out of range roll over into a real date: 29 February 1997 becomes 1 March, and
// day 0 of month 0 goes back to 30 November of the year before. Years show their last two digits,
// so 105 gives 05.
TEST(FileLine, DateColumnNormalisesImpossibleDates) {
  struct Case {
    uint8_t day, month, year;
    const char* shown;
  } cases[] = {
      {5, 3, 95, "05/03/95"},  {29, 2, 96, "29/02/96"}, {29, 2, 97, "01/03/97"},
      {31, 4, 95, "01/05/95"}, {0, 0, 0, "30/11/99"},   {1, 1, 0, "01/01/00"},
      {1, 1, 100, "01/01/00"}, {7, 7, 1, "07/07/01"},   {12, 6, 105, "12/06/05"},
  };
  for (const Case& c : cases) {
    FildirRecord r = Tools();
    r.Day = c.day;
    r.Month = c.month;
    r.Year = c.year;
    const std::string line = BuildFileLine(r, kPublicConf);
    EXPECT_EQ(Columns(line, 16, 27), std::string("  ") + c.shown + "  ")
        << int(c.day) << "/" << int(c.month) << "/" << int(c.year);
  }
}

// The size goes up to the next K from a remainder of 410 bytes, not from half. 9,999K is 10238976
// bytes, so 409 more still show 9,999. One byte further would need 10,000, which is too wide for
// five columns, and >10Mb stands in its place.
TEST(FileLine, SizeColumnInK) {
  struct Case {
    int32_t bytes;
    const char* shown;
  } cases[] = {
      {0, "    0"},       {409, "    0"},      {410, "    1"},      {1024, "    1"},
      {2345678, "2,291"}, {10239385, "9,999"}, {10239386, ">10Mb"}, {2147483647, ">10Mb"},
  };
  for (const Case& c : cases) {
    FildirRecord r = Tools();
    r.FileSize = c.bytes;
    EXPECT_EQ(Columns(BuildFileLine(r, kPublicConf), 28, 34), std::string(c.shown) + "K ") << c.bytes << " bytes";
  }
}

// A longer count loses its last digits, not its first: 12345 shows as 1234. Column 39 stays blank,
// which keeps the description apart.
TEST(FileLine, DownloadCountKeepsFourDigits) {
  struct Case {
    int32_t downloads;
    const char* shown;
  } cases[] = {{0, "   0"}, {17, "  17"}, {9999, "9999"}, {10000, "1000"}, {12345, "1234"}};
  for (const Case& c : cases) {
    FildirRecord r = Tools();
    r.Downloads = c.downloads;
    EXPECT_EQ(Columns(BuildFileLine(r, kPublicConf), 35, 39), std::string(c.shown) + " ") << c.downloads;
  }
}

TEST(FileLine, TwelveCharacterNameFillsItsColumns) {
  FildirRecord r = Tools();
  r.FileName = "FILELIST.ZIP";
  EXPECT_EQ(Columns(BuildFileLine(r, kPublicConf), 4, 25), "FILELIST.ZIP  05/03/95");
  r.FileName = "A";
  EXPECT_EQ(Columns(BuildFileLine(r, kPublicConf), 4, 25), "A             05/03/95");
}

TEST(FileLine, LongestLineEndsWithTheFullDescription) {
  FildirRecord r = Tools();
  r.FileName = "ABCDEFGH.ZIP";
  r.Description = std::string(39, 'd') + "\x9b";  // a code page byte passes through
  r.MarkWord = 0;
  r.ConfNumber = 3;
  const std::string line = BuildFileLine(r, kPublicConf);
  // The description starts at column 40, so 39 columns before it and its 40 characters make 79.
  EXPECT_EQ(line.size(), 79u);
  EXPECT_EQ(Columns(line, 1, 3), " I*");
  EXPECT_EQ(line.substr(39), r.Description);
}

}  // namespace
