// One pass over the whole of FILDIR before the FILELIST's sections: the
// statistics of every directory and of the file database, the FILELIST's
// own FILDIR entries, and the chain records the directory loop will take.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "filelist/board/chain_index.h"
#include "filelist/board/counters.h"
#include "filelist/board/dir_visits.h"
#include "filelist/board/file_dates.h"
#include "filelist/board/selection.h"
#include "shared/text.h"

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

// What the pass reads FILDIR with.
struct PassInputs {
  Text fildirPath;
  const SelectionRules& rules;
  DirVisits visits;             // the chains the loop will take
  bool extendedLayout = false;  // the busy stop's wording follows it
  bool countNewFiles = false;   // and new from this packed file date on:
  NewFilesWindow newCutOff;
  bool findOwnEntries = false;  // the records named like the FILELIST:
  Text filelistBaseName;
};

// Opens FILDIR for the pass (shared read, 10 retries 10 ms apart), reads it
// in blocks writing ".." to the console for each (at least once), counts
// every whole record and closes it. Blocks are counted side by side on the
// worker threads. When FILDIR cannot be opened the run stops with the
// busy-FILDIR lines (their wording follows the layout).
PassResult RunStatisticsPass(const PassInputs& inputs);
