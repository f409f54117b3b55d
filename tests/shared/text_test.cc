// Text helpers: padding, centring, trimming, upper-casing, numbers and dates.
#include "shared/text.h"

#include <gtest/gtest.h>

#include "shared/clock.h"

namespace {

// A count above 80 is not cut to 80 but falls back to a single character, so 80 and 81 differ by
// 79 characters in length. Zero gives the empty text.
TEST(Replicate, CountsAboveEightyGiveOneCharacter) {
  EXPECT_EQ(Replicate(80, '='), std::string(80, '='));
  EXPECT_EQ(Replicate(81, '='), "=");
  EXPECT_EQ(Replicate(255, '='), "=");
  EXPECT_EQ(Replicate(0, '='), "");
}

// Both functions cut at the end of the text, so even Pad_String_Left keeps the front: "12345" at
// width 4 gives "1234", not "2345". They differ just in the side that the fill goes to when the
// text is short.
TEST(Padding, CutsAndFills) {
  EXPECT_EQ(Pad_String("FILELIST.ZIPX", 12, ' '), "FILELIST.ZIP");
  EXPECT_EQ(Pad_String("AB", 5, '.'), "AB...");
  EXPECT_EQ(Pad_String_Left("12345", 4, ' '), "1234");
  EXPECT_EQ(Pad_String_Left("7", 3, '0'), "007");
  EXPECT_EQ(Pad_String("x", 255, ' ').size(), 255u);
  EXPECT_EQ(Pad_String(std::string(300, 'a'), 255, ' ').size(), 255u);
}

TEST(Centre_String, OddSpareGoesRightAndLongTextIsCutFromItsMiddle) {
  const std::string twelve = "ABCDEFGHIJKL";
  // 53 - 12 leaves 41 blanks: 20 go to the left and the odd one makes 21 on the right.
  EXPECT_EQ(Centre_String(twelve, 53, ' '), std::string(20, ' ') + twelve + std::string(21, ' '));
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += static_cast<char>('!' + i);
  // 60 - 53 leaves 7 characters too many: 3 are dropped in front and 4 behind, hence the
  // zero-based start of 3.
  EXPECT_EQ(Centre_String(sixty, 53, ' '), sixty.substr(3, 53));  // characters 4 to 56
  EXPECT_EQ(Centre_String("", 3, '-'), "---");
}

TEST(Parts, LeftAndRight) {
  EXPECT_EQ(Left_Part("FILELIST", 4), "FILE");
  EXPECT_EQ(Left_Part("AB", 4), "AB");
  EXPECT_EQ(Right_Part("FILELIST", 4), "LIST");
  EXPECT_EQ(Right_Part("AB", 4), "AB");
}

// The case of the mode letter does not matter. L trims the front, R the end, B both ends, and A
// also takes out the blanks inside, so " a b " becomes "ab". An unknown letter returns the text
// unchanged.
TEST(Trim_String, ModesByLetter) {
  struct Case {
    char mode;
    const char* in;
    const char* out;
  } cases[] = {
      {'l', "   12K", "12K"}, {'L', "  a  ", "a  "},   {'R', "  a  ", "  a"}, {'b', "  a  ", "a"},
      {'A', " a b ", "ab"},   {'x', "  a  ", "  a  "}, {'B', "    ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim_String(c.mode, ' ', c.in), c.out) << c.mode << " [" << c.in << "]";
}

TEST(Upper, LettersAndNationalLetters) {
  EXPECT_EQ(Upper_String("filelist.txt"), "FILELIST.TXT");
  // Byte values of the DOS character set, for example 129 (u umlaut) to 154 (its capital). The
  // last two pairs are characters that must come back unchanged.
  const std::pair<int, int> national[] = {{129, 154}, {132, 142}, {134, 143}, {145, 146},
                                          {148, 153}, {155, 157}, {160, 160}, {'{', '{'}};
  for (auto [from, to] : national) EXPECT_EQ(Upper_Char(static_cast<unsigned char>(from)), to) << from;
}

TEST(Numbers, LongToTextAndBack) {
  EXPECT_EQ(Long_To_Text(0), "0");
  EXPECT_EQ(Long_To_Text(-2147483648LL), "-2147483648");
  EXPECT_EQ(Text_To_Long("2147483647"), 2147483647);
  // Text_To_Long takes digits alone: a blank, a sign or a letter anywhere makes the whole text 0.
  // So does a value above 2147483647, which is not clamped, and the twenty-digit entry does not
  // fit in 64 bits either, so the overflow has to be noticed while the digits are read.
  const char* zero[] = {"", "12a", " 1", "-5", "2147483648", "99999999999999999999"};
  for (const char* t : zero) EXPECT_EQ(Text_To_Long(t), 0) << t;
  EXPECT_EQ(Text_To_Long("0042"), 42);
}

TEST(Format_Real, WholeNumbersAndKilobytes) {
  // The value is num / den, and the commas count towards the width. Without decimals, 0.6 is added
  // and the rest cut toward zero: 10239385 / 1024 is 9999.399, which gives 9,999, while one byte
  // more is 9999.4004 and gives 10,000, six characters that a width of 5 turns into asterisks.
  // With decimals the 0.6 plays no part. A width of 0 sets no limit and adds no blanks.
  struct Case {
    int64_t num, den;
    unsigned width, decimals;
    const char* out;
  } cases[] = {
      {1234, 1, 7, 0, "  1,234"},
      {1023, 1024, 5, 0, "    1"},
      {0, 1, 5, 0, "    0"},
      {1000, 1, 6, 0, " 1,000"},
      {999999, 1, 6, 0, "******"},
      {999999, 1, 7, 0, "999,999"},
      {10239386, 1024, 5, 0, "*****"},
      {10239385, 1024, 5, 0, "9,999"},
      {39, 100, 3, 0, "  0"},  // fraction below 0.4 is cut
      {40, 100, 3, 0, "  1"},  // 0.4 and above rounds up
      {2147483647, 1, 13, 0, "2,147,483,647"},
      {-2147483647LL - 1, 1, 14, 0, "-2,147,483,647"},  // negatives: -n + 0.6 cut toward zero
      {2147483647, 1024, 10, 0, " 2,097,152"},
      {-2147483647LL - 1, 1024, 10, 0, "-2,097,151"},  // -2097152 + 0.6, cut toward zero
      {-123, 1, 5, 0, " -122"},
      {-1000, 1, 6, 0, "  -999"},
      {-1235, 1, 6, 0, "-1,234"},
      {-1234, 1, 5, 0, "*****"},
      {-1024, 1024, 3, 0, " -0"},  // -1 + 0.6 = -0.4: the sign stays, the digits cut to 0
      {-5, 1024, 3, 0, "  0"},
      {12345, 100, 8, 2, "  123.45"},
      {1, 3, 6, 2, "  0.33"},
      {1234567, 1000, 10, 1, "   1,234.6"},
      {5, 1, 0, 0, "5"},
      {5, 1, 6, 20, "******"},
      // Decimals to the 20 of the fixed-point text are exact, the rest zeros.
      {1, 3, 0, 19, "0.3333333333333333333"},
      {2, 3, 0, 19, "0.6666666666666666667"},
      {-2, 3, 0, 20, "-0.66666666666666666666"},
      {2, 3, 0, 25, "0.6666666666666666666600000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format_Real(c.num, c.den, c.width, c.decimals), c.out) << c.num << "/" << c.den << " w" << c.width;
}

TEST(Format_Real, EveryKilobyteBoundaryIsExact) {
  // n bytes in K rounds up from a fraction of 0.4: the first byte count
  // that shows k is 1024 * (k - 1) + 410 (0.400390625).
  for (int64_t k = 1; k < 100000; k += 997) {
    // For k = 1 this is 410: 410 / 1024 + 0.6 is just above 1 and shows 1, while 409 / 1024 + 0.6
    // stays just below 1 and shows 0.
    const int64_t first = 1024 * (k - 1) + 410;
    EXPECT_EQ(Format_Real(first, 1024, 20, 0), Pad_String_Left(Format_Real(k, 1, 0, 0), 20, ' '));
    EXPECT_EQ(Format_Real(first - 1, 1024, 20, 0), Pad_String_Left(Format_Real(k - 1, 1, 0, 0), 20, ' '));
  }
}

TEST(Dates, DateTextForms) {
  // Forms 1 and 2 put the month first, 3 and 4 leave out the day, 5 and 6 put the day first; the
  // even ones write the full year. A two-digit year up to 77 belongs to 2000 and from 78 to 1900.
  // Nothing is checked for range: day 100 and month 120 are printed as they are, and 2150 leaves
  // the three digits 150.
  struct Case {
    uint16_t d, m, y;
    int form;
    const char* out;
  } cases[] = {
      {1, 1, 2000, 5, "01/01/00"},  {1, 1, 1999, 6, "01/01/1999"}, {15, 3, 95, 1, "03/15/95"},
      {15, 3, 95, 2, "03/15/1995"}, {15, 3, 1995, 3, "03/95"},     {15, 3, 5, 4, "03/2005"},
      {7, 7, 1900, 5, "07/07/00"},  {7, 7, 1850, 5, "07/07/50"},   {100, 120, 2150, 5, "100/120/150"},
      {9, 9, 77, 6, "09/09/2077"},  {9, 9, 78, 6, "09/09/1978"},
  };
  for (const Case& c : cases) EXPECT_EQ(Date_Text(c.d, c.m, c.y, c.form), c.out) << c.out;
}

// Dates that do not exist roll over to real ones on the way through the day number. 29 February
// 1997 becomes 1 March. Day 0 of month 0 in 2000 goes back to December 1999 and from there to its
// day 0, 30 November. Month 13 of 1999 is January 2000, whose day 0 is 31 December.
TEST(Dates, RoundTripOfStoredDateBytes) {
  struct Case {
    uint16_t d, m, y;
    const char* out;
  } cases[] = {
      {15, 3, 95, "15/03/95"}, {29, 2, 97, "01/03/97"}, {31, 4, 95, "01/05/95"}, {0, 0, 0, "30/11/99"},
      {1, 1, 0, "01/01/00"},   {1, 1, 100, "01/01/00"}, {7, 7, 1, "07/07/01"},   {12, 6, 105, "12/06/05"},
      {29, 2, 96, "29/02/96"}, {0, 13, 99, "31/12/99"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Date_Of_Day_Number(Day_Number(Date_Text(c.d, c.m, c.y, 5), 5), 5), c.out) << c.out;
}

// Day 0 is 1 January 1900. That year has no 29 February, so 28 February is 58 and 1 March is 59.
// The forms without a day count as the first of the month.
TEST(Dates, DayNumbers) {
  EXPECT_EQ(Day_Number("01/03/00", 5), 36584);
  EXPECT_EQ(Day_Number("31/12/99", 5), 36523);
  EXPECT_EQ(Day_Number("01/01/00", 5), 36524);
  EXPECT_EQ(Day_Number("01/01/78", 5), 28489);
  EXPECT_EQ(Day_Number("00/00/00", 5), 36492);
  EXPECT_EQ(Day_Number("03/01/1900", 2), 59);  // 1 March 1900
  EXPECT_EQ(Day_Number("01/01/1900", 2), 0);
  EXPECT_EQ(Day_Number("02/28/1900", 2), 58);
  EXPECT_EQ(Day_Number("03/95", 3), Day_Number("01/03/95", 5));
  EXPECT_EQ(Day_Number("03/1995", 4), Day_Number("01/03/95", 5));
}

// Day 0 gives blanks with the slashes of the form kept, not 01/01/1900, so that one date does not
// survive the way back to text. 65535 is the last day that fits in 16 bits.
TEST(Dates, DayNumberToTextIncludingTheEarlyDaysAndBlanks) {
  EXPECT_EQ(Date_Of_Day_Number(1, 6), "02/01/1900");
  EXPECT_EQ(Date_Of_Day_Number(30, 6), "31/01/1900");
  EXPECT_EQ(Date_Of_Day_Number(31, 6), "01/02/1900");
  EXPECT_EQ(Date_Of_Day_Number(58, 6), "28/02/1900");
  EXPECT_EQ(Date_Of_Day_Number(59, 6), "01/03/1900");
  EXPECT_EQ(Date_Of_Day_Number(65535, 6), "06/06/2079");
  const char* blanks[] = {"  /  /  ", "  /  /    ", "  /  ", "  /    ", "  /  /  ", "  /  /    "};
  for (int form = 1; form <= 6; ++form) EXPECT_EQ(Date_Of_Day_Number(0, form), blanks[form - 1]) << form;
}

// Separators are passed over in the count: in "15/03/95" the third digit is the 0 of the month.
// When the text has too few digits the last character is returned, even if it is a slash.
TEST(Nth_Digit, StopsAtTheDigitOrTheLastCharacter) {
  EXPECT_EQ(Nth_Digit("15/03/95", 3), '0');
  EXPECT_EQ(Nth_Digit("15/03/95", 6), '5');
  EXPECT_EQ(Nth_Digit("1/2", 5), '2');
  EXPECT_EQ(Nth_Digit("12/", 7), '/');
  EXPECT_EQ(Nth_Digit("", 1), '\0');
}

TEST(ClockTexts, TodayAndNowAreZeroPadded) {
  SetClockForTests([] { return LocalDateTime{1995, 12, 21, 9, 5, 0}; });
  EXPECT_EQ(Today_Text('/'), "21/12/1995");
  EXPECT_EQ(Now_Text(':'), "09:05:00");
  SetClockForTests([] { return LocalDateTime{805, 1, 2, 23, 59, 7}; });
  EXPECT_EQ(Today_Text('-'), "02-01-0805");
  // An empty function brings back the real clock, whose date changes, so that just the length can
  // be checked after it.
  SetClockForTests({});
  EXPECT_EQ(Today_Text('/').size(), 10u);
}

}  // namespace
