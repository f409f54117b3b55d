// The sorted listing: a directory's listed records kept as a name key and a
// record number (20 bytes each) while the directory is visited, then put in
// name order. A section built in memory renders each record from the read
// that kept it; a directory too large for that has its records read again
// when the section is written (large_dir.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "shared/fildir_record.h"
#include "shared/text.h"

// The records of the current directory. keys[p] and recordNumbers[p] are
// those of the record visited p-th; OrderSortedList sorts the keys.
struct SortedList {
  std::vector<unsigned __int128> keys;
  std::vector<uint32_t> recordNumbers;
  // Only for lists too long for the visiting position to ride in the keys:
  // the positions in name order.
  std::vector<uint32_t> order;
};

void NewSortedList(SortedList& list);
void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber);
void InsertSorted(SortedList& list, std::string_view fileName, int64_t recordNumber);
// Byte-wise name order; equal names in the reverse of their visiting order.
void OrderSortedList(SortedList& list);

// After OrderSortedList, the record in place i of the name order: the
// position it was visited in and its record number.
size_t SortedCount(const SortedList& list);
uint32_t SortedPosition(const SortedList& list, size_t i);
uint32_t SortedRecordNumber(const SortedList& list, size_t i);
