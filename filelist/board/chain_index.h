// Which records of the extension chains the listing will take, noted per
// directory while the statistics pass reads FILDIR anyway; the directory
// loop then reads only those records instead of the whole chain once per
// directory.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "filelist/board/dir_visits.h"
#include "filelist/board/selection.h"
#include "shared/fildir_record.h"
#include "shared/fileshare.h"

constexpr unsigned kChainDirs = 256;

// Per directory, the record where its chain begins, or -1 for a directory
// whose chain is not wanted.
using ChainStarts = std::array<int64_t, kChainDirs>;

struct ChainIndex {
  ChainStarts starts{};  // the chains wanted
  // Records at or after a directory's chain start whose DirNumber is the
  // directory and that pass the listing test: record number and directory,
  // ascending; and how many there are of each directory.
  std::vector<std::pair<uint32_t, uint16_t>> inFileOrder;
  std::array<size_t, kChainDirs> counts{};
  int64_t recordsLookedAt = 0;  // records 0 .. this-1 are indexed
};

// Adds a record found at the end of what the index holds.
void AddChainRecord(ChainIndex& index, uint32_t number, uint16_t dir);
// The indexed records of one directory, ascending.
std::vector<uint32_t> ChainRecordsOf(const ChainIndex& index, unsigned dir);

// The chain starts of the directories the loop visits (a directory passed
// over, or one with a negative FATextend, has none).
ChainStarts WantedChainStarts(const DirVisits& visits);

// The directory whose chain takes the record (its fields, its number, and
// whether it passes the listing test), or -1.
int ChainDirOf(const FildirRecord& record, int64_t number, const ChainStarts& starts, bool listed);

// Adds the records from index.recordsLookedAt to the end of FILDIR as it is
// now (the end of the last whole record) to the index.
void IndexChainTail(SharedFile& fildir, const SelectionRules& rules, ChainIndex& index);
