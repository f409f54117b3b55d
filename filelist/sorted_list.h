// The sorted listing: a directory's listed records kept as name and record
// number while the directory is visited, then written in name order, each
// line built from the record as FILDIR holds it at that moment. A section
// built in memory keeps each line from the read that kept the record.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/fildir_record.h"
#include "shared/text.h"

struct RunState;

struct SortedNode {
  std::array<char, kFileNameCapacity> name{};
  uint8_t nameLength = 0;
  uint32_t recordNumber = 0;
  uint32_t keptLine = 0;  // 1 + the position of a line kept with the record, 0 for none
};

// The nodes of the current directory, in the order they were visited.
struct SortedList {
  std::vector<SortedNode> nodes;
};

void NewSortedList(SortedList& list);
void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber);
void InsertSorted(SortedList& list, std::string_view fileName, int64_t recordNumber, uint32_t keptLine = 0);
// Byte-wise name order; equal names in the reverse of their visiting order.
void OrderSortedList(SortedList& list);
// The directory's header block, then its lines in name order, each record
// read again now. The list is emptied.
void WriteSortedSection(RunState& run, unsigned dir, SortedList& list);
