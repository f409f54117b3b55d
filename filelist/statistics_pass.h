// The head of the FILELIST with its statistics: the head lines, one pass
// over the whole of FILDIR that fills DirStats, ListingTotals and the
// FILELIST's own entries, then the summary of directories and the totals.
#pragma once
#include <cstddef>
#include <cstdint>

struct RunState;

// Records per block of the pass (51,456 bytes).
constexpr size_t kPassBlockRecords = 201;

// Opens FILDIR for the pass (shared read, 10 retries 10 ms apart), reads it
// in blocks writing ".." to the console for each (at least once), counts
// every whole record and closes it. Blocks are counted side by side on the
// worker threads. When FILDIR cannot be opened the run
// stops with the busy-FILDIR lines (their wording follows the layout).
void RunStatisticsPass(RunState& run);

// Head lines, the pass, the summary of directories and the totals.
void WritePlainHead(RunState& run);
void WriteExtendedHead(RunState& run);
