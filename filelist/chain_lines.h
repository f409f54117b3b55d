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
  uint32_t part = 0;       // the text of ChainLines::texts that holds the line
  uint32_t lineStart = 0;
  uint16_t lineLength = 0;
  uint8_t nameLength = 0;
  std::array<char, kFileNameCapacity> name{};
};

struct ChainLines {
  // Per directory, ascending record numbers; only the group's directories.
  std::array<std::vector<ChainLine>, kChainDirs> records;
  std::array<bool, kChainDirs> kept{};  // the group's directories
  std::vector<Text> texts;               // the lines, as each part of the sweep built them
};

// Room a directory's chain takes in ChainLines, for sizing a group.
size_t ChainLinesBytes(const ChainIndex& index, unsigned dir);

// Reads the indexed chain records of the directories in dirs, in parts side
// by side on the worker threads, tests each again (its DirNumber still the
// directory, the listing test passed) and keeps name and line of those it
// passes, both from this one read. The chain ends at the end of FILDIR
// wherever that is by now.
void ReadChainLines(const RunState& run, SharedFile& fildir, const std::vector<unsigned>& dirs,
                    const ChainIndex& index, ChainLines& lines);

std::string_view LineOf(const ChainLines& lines, const ChainLine& line);
std::string_view NameOf(const ChainLine& line);
