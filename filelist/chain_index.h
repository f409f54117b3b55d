// One pass over the extension-chain part of FILDIR that notes, per
// directory, which chain records the listing will take. The directory loop
// then reads only those records instead of the whole chain once per
// directory.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "filelist/selection.h"
#include "shared/fileshare.h"

constexpr unsigned kChainDirs = 256;

struct ChainIndex {
  // Per directory, ascending record numbers: records at or after the
  // directory's chain start whose DirNumber is the directory and that pass
  // the listing test.
  std::array<std::vector<uint32_t>, kChainDirs> records;
};

// chainStart[d] is the record where directory d's chain begins, or -1 for a
// directory whose chain is not wanted. A start that is negative or at or
// after the end of FILDIR gives an empty chain; the chain ends with the
// last whole record.
void BuildChainIndex(SharedFile& fildir, const std::array<int64_t, kChainDirs>& chainStart,
                     const SelectionRules& rules, ChainIndex& index);
