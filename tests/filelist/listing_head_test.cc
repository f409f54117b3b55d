/*
 * Checks the text of a directory listing's head, summary, totals and banners, in a plain form and
 * in an extended, framed one. Fixed board data goes through HeadSet, which strings the blocks into
 * one list for the golden comparisons. The other tests call the same builders directly to pin line
 * widths, column positions, counts, and the cutting and centring of long names. Widths are counted
 * in bytes, which suits the single-byte code page 437 frame characters.
 */
#include "filelist/outputs/listing_head.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/golden_diff.h"

namespace {

const Text kBbs = "The Demo Board";
// Hour, minute and second are single digits, so the expected 09:05:00 shows the zero padding, and
// day 21 cannot pass for a month.
const LocalDateTime kCreated{1995, 12, 21, 9, 5, 0};

struct DirLine {
  Text name;
  Counters c;
};
const DirLine kDirs[] = {{"UTILITIES", {3, 12056, 0}}, {"GAMES & FUN", {120, 1234567, 98765}}};
// The column sums of kDirs: 3 + 120 files, 12056 + 1234567 K and 0 + 98765 downloads. Keep them in
// step when a directory changes; nothing here computes them.
const Counters kSums{123, 1246623, 98765};
// Differs from kSums in every counter, so a block given the wrong set shows up in the golden text.
const Counters kTotals{130, 1250000, 100000};

// Every block of one board in the order the blocks are described: head,
// summary lines, summary end, totals, detail banner, closing banner.
std::vector<Text> HeadSet(bool extended) {
  std::vector<Text> lines = extended ? ExtendedHeadLines(kBbs, kCreated) : PlainHeadLines(kBbs, kCreated);
  auto add = [&lines](const std::vector<Text>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  for (const DirLine& d : kDirs) lines.push_back(SummaryDirLine(extended, d.name, d.c));
  add(SummaryEndLines(extended, 2, kSums));
  // The 9 is the highest directory number, counted from 0, whereas the 2 given to SummaryEndLines
  // is a count.
  add(TotalsLines(extended, kBbs, 9, kTotals));
  add(DetailBannerLines(extended, kBbs));
  add(ClosingBannerLines(extended));
  return lines;
}

std::vector<size_t> Lengths(const std::vector<Text>& lines) {
  std::vector<size_t> lengths;
  for (const Text& line : lines) lengths.push_back(line.size());
  return lengths;
}

TEST(ListingHead, PlainSetMatchesGolden) {
  EXPECT_TRUE(MatchesGolden(JoinCrLf(HeadSet(false)), "tests/filelist/golden/head_set_plain.txt"));
}

TEST(ListingHead, ExtendedSetMatchesGolden) {
  EXPECT_TRUE(MatchesGolden(JoinCrLf(HeadSet(true)), "tests/filelist/golden/head_set_extended.txt"));
}

TEST(ListingHead, CreditLineFitsTheHead) {
  EXPECT_EQ(std::strlen(kCreditLine), 42u);
  // 16 + 42 = 58 characters, within the 61 the head centres its text in. The prefix is spelled out
  // here, and the next check ties it to kProgramText.
  EXPECT_LE(std::strlen("QZ-VESKA v4.02, ") + std::strlen(kCreditLine), 61u);
  EXPECT_STREQ(kProgramText, "QZ-VESKA v4.02");
}

TEST(ListingHead, CreationLineNamesDateAndTime) {
  // The text has 45 characters, so centring in 61 leaves 8 blanks on each side, after a fixed
  // indent of 9.
  EXPECT_EQ(PlainHeadLines(kBbs, kCreated)[0],
            Text(9 + 8, ' ') + "Listing created on 21/12/1995 at 09:05:00 by " + Text(8, ' '));
}

TEST(ListingHead, PlainLineLengths) {
  // Comparing whole vectors pins the number of lines and the places of the empty ones as well as
  // the widths.
  EXPECT_EQ(Lengths(PlainHeadLines(kBbs, kCreated)), (std::vector<size_t>{70, 70, 68, 0, 70, 78, 77, 78}));
  EXPECT_EQ(SummaryDirLine(false, "UTILITIES", kDirs[0].c).size(), 76u);
  EXPECT_EQ(Lengths(SummaryEndLines(false, 2, kSums)), (std::vector<size_t>{78, 76, 78}));
  EXPECT_EQ(Lengths(TotalsLines(false, kBbs, 9, kTotals)), (std::vector<size_t>{0, 78, 78, 78, 78, 78, 0, 78, 0}));
  EXPECT_EQ(Lengths(DetailBannerLines(false, kBbs)), (std::vector<size_t>{0, 78, 0, 78, 78, 0}));
  EXPECT_EQ(Lengths(ClosingBannerLines(false)), (std::vector<size_t>{78, 78, 78, 78}));
}

// Every non-empty extended line is framed and 79 bytes, even with a board
// name far longer than a line and numbers too large for their columns.
TEST(ListingHead, EveryExtendedFramedLineIs79Bytes) {
  const Counters huge{INT64_C(99999999999), INT64_C(999999999999999999), INT64_C(99999999999)};
  for (const Text& bbs : {Text(""), kBbs, Text(300, 'B')}) {
    std::vector<Text> lines = ExtendedHeadLines(bbs, kCreated);
    lines.push_back(SummaryDirLine(true, Text(30, 'D'), huge));
    for (const auto& more : {SummaryEndLines(true, 256, huge), TotalsLines(true, bbs, 255, huge),
                             DetailBannerLines(true, bbs), ClosingBannerLines(true)})
      lines.insert(lines.end(), more.begin(), more.end());
    for (size_t i = 0; i < lines.size(); ++i) {
      // Empty lines separate blocks and carry no frame, even in the extended form.
      if (lines[i].empty()) continue;
      EXPECT_EQ(lines[i].size(), 79u) << "line " << i + 1 << ": " << ReadableCp437(lines[i]);
    }
  }
}

TEST(ListingHead, SumsLineCountText) {
  struct Case {
    int listed;
    const char* text;
  } cases[] = {{0, "0 directories"}, {1, "1 directory  "}, {2, "2 directories"}, {256, "256 directories"}};
  for (const Case& c : cases) {
    const Text sums = SummaryEndLines(false, c.listed, kSums)[1];
    EXPECT_EQ(sums.substr(0, 34), "   " + Pad_String(c.text, 31, ' ')) << c.listed;
  }
}

TEST(ListingHead, SummaryColumnsStandUnderTheHead) {
  const Text line = SummaryDirLine(false, "BIG", {7, 1234567, 42});
  EXPECT_EQ(line.substr(41, 6), "     7");             // files end in column 47
  EXPECT_EQ(line.substr(47, 16), "      1,234,567K");  // size in width 15, K in column 63
  EXPECT_EQ(line.substr(69), "     42");               // downloads end in column 76
  const Text ext = SummaryDirLine(true, "BIG", {7, 1234567, 42});
  // The frame replaces the leading blank, and two blanks plus the right frame bring 76 bytes to
  // 79.
  EXPECT_EQ(ext, "\xB3" + line.substr(1) + "  \xB3");
}

TEST(ListingHead, TotalsCountEveryDirectoryOfTheBoard) {
  EXPECT_EQ(Trim_String('B', ' ', TotalsLines(false, kBbs, 255, kTotals)[3]), "256 directories");
  // The count is the highest number plus one, and this line keeps the plural even for 1, unlike
  // the sums line.
  EXPECT_EQ(Trim_String('B', ' ', TotalsLines(false, kBbs, 0, kTotals)[3]), "1 directories");
}

TEST(ListingHead, RuleOfALongTitleIsOneCharacter) {
  const Text longName(70, 'X');  // T has 22 + 70 + 1 = 93 characters
  const std::vector<Text> plain = TotalsLines(false, longName, 9, kTotals);
  EXPECT_EQ(plain[2], " " + Text(38, ' ') + "=" + Text(38, ' '));
  EXPECT_EQ(TotalsLines(true, longName, 9, kTotals)[2], "\xB3" + Text(38, ' ') + "\xCD" + Text(38, ' ') + "\xB3");
  const Text name81(81, 'N');
  // With the check below this fixes the limit: an 80-character name keeps its full rule, 81
  // reduces it to one character.
  EXPECT_EQ(DetailBannerLines(false, name81)[4], " " + Text(38, ' ') + "=" + Text(38, ' '));
  // 80 characters still get their full rule, cut to the 77 columns.
  EXPECT_EQ(DetailBannerLines(false, Text(80, 'N'))[4], " " + Text(77, '='));
}

TEST(ListingHead, LongBoardNameIsCutTo255BeforeCentring) {
  const Text bbs = Text(100, 'A') + Text(200, 'B');
  const Text title = ("TOTAL statistics for " + bbs + ":").substr(0, 255);
  // The uncut title has 322 characters. Cut to 255, its middle 77 start at offset 89 and hold 32
  // A's and 45 B's; centring before the cut would start at 122 and show only B's.
  EXPECT_EQ(TotalsLines(false, bbs, 9, kTotals)[1], " " + title.substr((255 - 77) / 2, 77));
  const Text summary = ("Summary of directories at " + bbs).substr(0, 255);
  // Same order of steps with the head's width of 61: the window starts at 97 and holds 29 A's and
  // 32 B's.
  EXPECT_EQ(PlainHeadLines(bbs, kCreated)[4], Text(9, ' ') + summary.substr((255 - 61) / 2, 61));
}

}  // namespace
