// The sorted listing: a directory's listed records kept as name and record
// number while the directory is visited, then written in name order, each
// line built from the record as FILDIR holds it at that moment (a chain
// record's line from the read that found it for the directory's group).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/fildir_record.h"
#include "shared/text.h"

struct RunState;
struct ChainLines;

struct SortedNode {
  std::array<char, kFileNameCapacity> name{};
  uint8_t nameLength = 0;
  uint32_t recordNumber = 0;
  uint32_t chainLine = 0;  // 1 + its position among the ChainLines of the directory, 0 for none
};

// The nodes of the current directory, in the order they were visited.
struct SortedList {
  std::vector<SortedNode> nodes;
};

void NewSortedList(SortedList& list);
void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber);
void InsertSorted(SortedList& list, std::string_view fileName, int64_t recordNumber, uint32_t chainLine = 0);
// Byte-wise name order; equal names in the reverse of their visiting order.
void OrderSortedList(SortedList& list);
// The directory's header block, then its lines in name order. The list is
// emptied. A record whose line was read with the directory's chain
// (chainLines, when given) is written with that line; every other record
// is read again now.
void WriteSortedSection(RunState& run, unsigned dir, SortedList& list, const ChainLines* chainLines = nullptr);
