/*
 * Assembles the text around the FILELIST's sections from the line builders of the listing head and
 * the directory header, choosing the layout by one flag. The lines carry no ends until
 * AppendCrLfLines joins them into bytes.
 */
#include "filelist/outputs/filelist_head.h"

#include "filelist/outputs/dir_header.h"
#include "filelist/outputs/listing_head.h"

namespace {

void Add(std::vector<Text>& lines, const std::vector<Text>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

std::vector<Text> FilelistHeadLines(const RunFacts& facts, const std::vector<ListedDir>& summary) {
  std::vector<Text> lines;
  if (facts.logoBlock) {
    // This assignment replaces the whole vector, so the LOGO block has to come before anything is
    // added.
    lines = facts.logoLines;
    lines.push_back("");
  }
  const bool extended = facts.extended;
  Add(lines, extended ? ExtendedHeadLines(facts.bbsName, facts.created) : PlainHeadLines(facts.bbsName, facts.created));
  for (const ListedDir& dir : summary) lines.push_back(SummaryDirLine(extended, dir.name, dir.stats));
  // Count and sums come from the summary passed in, but the totals below come from facts, so heads
  // built with different summaries in one run show the same totals.
  Add(lines, SummaryEndLines(extended, static_cast<int>(summary.size()), SummarySums(summary)));
  Add(lines, TotalsLines(extended, facts.bbsName, facts.highestDir, facts.totals));
  lines.push_back("");
  lines.push_back("");
  Add(lines, DetailBannerLines(extended, facts.bbsName));
  return lines;
}

std::vector<Text> SectionHeaderLines(bool extended, const Text& dirName, const Counters& stats) {
  return extended ? ExtendedDirHeaderLines(dirName, stats) : PlainDirHeaderLines(dirName, stats);
}

std::vector<Text> FilelistTailLines(bool extended) {
  std::vector<Text> lines{"", ""};
  Add(lines, ClosingBannerLines(extended));
  return lines;
}

void AppendCrLfLines(Text& out, const std::vector<Text>& lines) {
  for (const Text& line : lines) {
    out += line;
    out.append("\r\n", 2);
  }
}
