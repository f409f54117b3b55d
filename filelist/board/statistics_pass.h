// One pass over the whole of FILDIR before the FILELIST's sections: the
// statistics of every directory and of the file database, the FILELIST's
// own FILDIR entries, and the chain records the directory loop will take.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "filelist/board/chain_index.h"
#include "filelist/board/counters.h"
#include "filelist/board/selection.h"

struct RunState;

// Records per block of the pass (51,456 bytes); ".." is written for each.
constexpr size_t kPassBlockRecords = 201;

constexpr size_t kMaxFilelistEntries = 20;

// The FILDIR records that describe the FILELIST itself (the first 20).
struct FilelistEntryList {
  uint8_t Count = 0;
  std::array<int32_t, kMaxFilelistEntries> Records{};
};

struct PassResult {
  Counters ListingTotals;
  DirStatsTable DirStats{};
  // The selected records that are new files (only when the run counts them).
  DirStatsTable NewDirStats{};
  FilelistEntryList FilelistEntries;
  // The chain records the loop will take, as far as the pass saw FILDIR;
  // the loop adds what was written behind that end.
  ChainIndex Chains;
};

// Opens FILDIR for the pass (shared read, 10 retries 10 ms apart), reads it
// in blocks writing ".." to the console for each (at least once), counts
// every whole record and closes it. Blocks are counted side by side on the
// worker threads. When FILDIR cannot be opened the run stops with the
// busy-FILDIR lines (their wording follows the layout).
PassResult RunStatisticsPass(const RunState& run);
