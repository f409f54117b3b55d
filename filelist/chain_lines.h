// The chain records of a group of directories, read in one ascending sweep
// instead of one read per record: each record the listing takes, with its
// name and its finished line. Chain records of one directory lie scattered
// among those of all others, so reading them directory by directory costs
// a system call each; read together they come in large blocks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "filelist/chain_index.h"
#include "shared/text.h"

struct RunState;

struct ChainLine {
  uint32_t recordNumber = 0;
  uint32_t lineStart = 0;   // in ChainLines::text
  uint16_t lineLength = 0;
  uint8_t nameLength = 0;
  std::array<char, 12> name{};
};

struct ChainLines {
  // Per directory, ascending record numbers; only the group's directories.
  std::array<std::vector<ChainLine>, kChainDirs> records;
  std::array<bool, kChainDirs> kept{};  // the group's directories
  Text text;
};

// Room a directory's chain takes in ChainLines, for sizing a group.
size_t ChainLinesBytes(const ChainIndex& index, unsigned dir);

// Reads the indexed chain records of the directories in dirs, tests each
// again (its DirNumber still the directory, the listing test passed) and
// keeps name and line of those it passes, both from this one read. The
// chain ends at the end of FILDIR wherever that is by now.
void ReadChainLines(RunState& run, const std::vector<unsigned>& dirs, const ChainIndex& index, ChainLines& lines);

std::string_view LineOf(const ChainLines& lines, const ChainLine& line);
std::string_view NameOf(const ChainLine& line);
