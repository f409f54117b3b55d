// The chain records of a group of directories, read in one ascending sweep
// instead of one read per record: each record the listing takes, kept as a
// copy for its directory's section. Chain records of one directory lie
// scattered among those of all others, so reading them directory by
// directory costs a system call each; read together they come in large
// blocks.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "filelist/board/chain_index.h"
#include "filelist/board/listed_record.h"

struct ChainGroup {
  std::vector<KeptRecords> parts;  // the records as each part of the sweep kept them
  // Per directory, ascending record numbers; only the group's directories.
  std::array<std::vector<KeptRef>, kChainDirs> records;
};

// Room a directory's chain takes in a ChainGroup, for sizing a group.
size_t ChainGroupBytes(const ChainIndex& index, unsigned dir);

// Reads the indexed chain records of the directories in dirs, in parts side
// by side on the worker threads, tests each again (its DirNumber still the
// directory, the listing test passed) and keeps those it passes. The chain
// ends at the end of FILDIR wherever that is by now.
void ReadChainGroup(const SelectionRules& rules, const SharedFile& fildir, const std::vector<unsigned>& dirs,
                    const ChainIndex& index, ChainGroup& group);
