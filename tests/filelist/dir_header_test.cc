/*
 * Checks the lines of a directory's header, in their plain and extended form, against golden files
 * and by calculation. The golden tests fix the whole text for one directory, while the others pin
 * line lengths and centring, so a failure there points at the rule that broke. The tests share one
 * set of counts.
 */
#include "filelist/outputs/dir_header.h"

#include <gtest/gtest.h>

#include "support/golden_diff.h"

namespace {

const Counters kUtilities{3, 12056, 0};  // files, K, downloads

const char kWideLeft[] = "\xB3\xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xDB\xDB";
const char kWideRight[] = "\xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0\xB3";

std::vector<size_t> Lengths(const std::vector<Text>& lines) {
  std::vector<size_t> lengths;
  for (const Text& line : lines) lengths.push_back(line.size());
  return lengths;
}

TEST(DirHeader, PlainBlockMatchesGolden) {
  EXPECT_TRUE(MatchesGolden(JoinCrLf(PlainDirHeaderLines("UTILITIES", kUtilities)),
                            "tests/filelist/golden/dir_header_plain.txt"));
}

TEST(DirHeader, ExtendedBlockMatchesGolden) {
  EXPECT_TRUE(MatchesGolden(JoinCrLf(ExtendedDirHeaderLines("UTILITIES", kUtilities)),
                            "tests/filelist/golden/dir_header_extended.txt"));
}

// The text between the edges is padded to a fixed width, so neither an empty name nor the largest
// counts may move the right edge.
TEST(DirHeader, LineLengthsHoldForShortAndFullNamesAndLargeCounts) {
  const Counters large{9999999, 99999999999999LL, 2147483647};
  for (const Text& name : {Text(""), Text("UTILITIES"), Text(30, 'N')}) {
    for (const Counters& stats : {Counters{}, kUtilities, large}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Lengths(PlainDirHeaderLines(name, stats)), (std::vector<size_t>{0, 0, 66, 64, 66, 66, 79, 55, 79}));
      EXPECT_EQ(Lengths(ExtendedDirHeaderLines(name, stats)),
                (std::vector<size_t>{0, 0, 79, 79, 79, 79, 79, 79, 79, 79}));
    }
  }
}

TEST(DirHeader, CountsAreCentredWithOddSpareOnTheRight) {
  const std::vector<Text> lines = PlainDirHeaderLines("UTILITIES", kUtilities);
  // The counts are centred in 53 columns after 13 others: 18 characters leave 35 spare, split 17
  // and 18. The 11 characters below leave 42, split evenly.
  EXPECT_EQ(lines[4], Text(13 + 17, ' ') + "12,056K in 3 files" + Text(18, ' '));
  EXPECT_EQ(lines[5], Text(13 + 21, ' ') + "0 downloads" + Text(21, ' '));
}

TEST(DirHeader, ExtendedNameLineBetweenWideEdges) {
  EXPECT_EQ(ExtendedDirHeaderLines("UTILITIES", kUtilities)[3],
            kWideLeft + Text(16, ' ') + "Directory: UTILITIES" + Text(17, ' ') + kWideRight);
}

}  // namespace
