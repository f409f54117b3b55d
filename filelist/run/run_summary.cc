/*
 * Builds the figures line from the tallies and start time kept in RunState, and shows it on the
 * console.
 */
#include "filelist/run/run_summary.h"

#include <cstdio>

#include "filelist/run/run_state.h"
#include "shared/clock.h"
#include "shared/console.h"

std::string RunSummaryLine(const RunState& run, uint64_t nowMs) {
  // A clock reading before StartMs gives 0; the unsigned subtraction would otherwise wrap to a
  // huge number.
  const uint64_t ms = nowMs > run.StartMs ? nowMs - run.StartMs : 0;
  char seconds[32];
  // Hundredths are cut, not rounded: 12345 ms gives 12 and 345 / 10 = 34, so "12.34".
  std::snprintf(seconds, sizeof seconds, "%llu.%02llu", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000 / 10));
  return "qz-veska: files=" + std::to_string(run.Written.totals.Files) +
         " directories=" + std::to_string(run.Written.sections) + " kbytes=" + std::to_string(run.Written.totals.K) +
         " downloads=" + std::to_string(run.Written.totals.Downloads) + " bytes=" + std::to_string(run.FilelistBytes) +
         " seconds=" + seconds;
}

void WriteRunSummary(const RunState& run) {
  const ConsoleAlert shown;
  ConsoleLine(RunSummaryLine(run, MonotonicMs()));
}
