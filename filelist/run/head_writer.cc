/*
 * Writes the parts of the FILELIST that stand before and after the statistics pass, each as lines
 * in plain or extended form. WriteHead also sets the creation time in run.
 */
#include "filelist/run/head_writer.h"

#include "filelist/outputs/listing_head.h"
#include "filelist/run/run_state.h"
#include "shared/clock.h"

void WriteFilelistLines(RunState& run, const std::vector<Text>& lines) {
  for (const Text& line : lines) WriteTextLine(run.Filelist, line);
}

void WriteHead(RunState& run, bool extended) {
  const LocalDateTime now = ClockNow();
  // The same reading goes into the head and into run, so later users of CreatedAt agree with the
  // text.
  run.CreatedAt = now;
  WriteFilelistLines(run, extended ? ExtendedHeadLines(run.BbsName, now) : PlainHeadLines(run.BbsName, now));
}

void WriteSummaryAndTotals(RunState& run, bool extended, const PassResult& pass) {
  int listed = 0;
  Counters sums;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const unsigned dir = (*run.Order)[static_cast<size_t>(p)];
    const Counters& stats = pass.DirStats[dir];
    if (stats.Files <= 0 || run.Config.DirExcluded[dir] != 0) continue;
    WriteTextLine(run.Filelist, SummaryDirLine(extended, (*run.Names)[dir], stats));
    // Sums cover the listed directories only; the totals below come from the pass, not from these
    // sums.
    sums += stats;
    ++listed;
  }
  WriteFilelistLines(run, SummaryEndLines(extended, listed, sums));
  WriteFilelistLines(run, TotalsLines(extended, run.BbsName, run.HighestDir, pass.ListingTotals));
}
