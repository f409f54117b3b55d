// The one source of a directory's records: the records it lists, in file
// order, its FILFAT range first, then its extension chain, handed on in
// blocks whichever route writes the directory. Range records pass the
// listing test, chain records the chain test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "filelist/board/listed_record.h"
#include "filelist/board/selection.h"
#include "shared/fileshare.h"

struct FatTables;

struct DirRecords {
  unsigned dir = 0;
  int64_t rangeFirst = 0, rangeCount = 0;
  // The chain: read and tested already by its group's sweep, or the
  // indexed record numbers (ascending) to read and test now.
  const std::vector<KeptRef>* chainRead = nullptr;  // into chainStores
  const std::vector<KeptRecords>* chainStores = nullptr;
  const std::vector<uint32_t>* chainToRead = nullptr;

  int64_t ChainCount() const;
};

// The directory's range, and no chain.
DirRecords RangeOf(const FatTables& fat, unsigned dir);

// A stretch of the records: part of the range, or part of the chain.
struct RecordSpan {
  bool chain = false;
  int64_t first = 0;  // a record number in the range; an index into the chain
  int64_t count = 0;
};

// The records in spans of at most perSpan each, the range's first.
size_t SpanCount(const DirRecords& records, int64_t perSpan);
RecordSpan SpanAt(const DirRecords& records, int64_t perSpan, size_t span);

using RecordBlockTaker = std::function<void(const ListedRecord* records, size_t count)>;

// Hands on the listed records of the span, a block at a time; the records
// are valid during the call. A range record behind the end of FILDIR is a
// short read (IoError 100) after the records before it; a chain ends at
// the end of FILDIR, and then false is returned.
bool TakeListedRecords(const SelectionRules& rules, const SharedFile& fildir, const DirRecords& records,
                       const RecordSpan& span, const RecordBlockTaker& take);
// The same for all of them: the whole range, then the whole chain.
bool TakeAllListedRecords(const SelectionRules& rules, const SharedFile& fildir, const DirRecords& records,
                          const RecordBlockTaker& take);
