/*
 * Hands on one directory's listed records in blocks. RangeOf sets up the range and leaves the
 * chain pointers null; SpanCount and SpanAt cut range and chain into pieces that TakeListedRecords
 * can deliver separately. Range records go out as views into the block just read, chain records
 * from kept copies, made here or by an earlier sweep. Only a chain read here can give false.
 */
#include "filelist/board/record_source.h"

#include <algorithm>

#include "filelist/board/fildir_blocks.h"
#include "filelist/work/limits.h"
#include "shared/dir_tables.h"
#include "shared/fildir_record.h"

namespace {

void TakeRange(const SelectionRules& rules, const SharedFile& fildir, int64_t first, int64_t count,
               const RecordBlockTaker& take) {
  std::vector<ListedRecord> block;
  block.reserve(static_cast<size_t>(std::min<int64_t>(count, kRecordsPerBlock)));
  // The last record number is inclusive, hence the minus one. The views point into raws, so each
  // block is handed on before the callback returns, and not at all when nothing in it passed.
  ForEachBlockInRange(fildir, first, first + count - 1, [&](int64_t start, const uint8_t* raws, uint32_t got) {
    block.clear();
    for (uint32_t i = 0; i < got; ++i) {
      const uint8_t* raw = raws + static_cast<size_t>(i) * kFildirRecordSize;
      if (PassesListingTest(ReadFildirRecordWithoutTexts(raw), rules))
        block.push_back(ListedRecordOfRaw(raw, static_cast<uint32_t>(start + i)));
    }
    if (!block.empty()) take(block.data(), block.size());
  });
}

// Copies the records that pass the chain test, as the block they came in
// is gone by the time they are handed on.
bool ReadChain(const SelectionRules& rules, const SharedFile& fildir, unsigned dir, const uint32_t* numbers,
               size_t count, KeptRecords& kept) {
  return ForEachListedRecord(fildir, numbers, count, PastTheEnd::EndsList, [&](size_t i, const uint8_t* raw) {
    if (PassesChainTest(ReadFildirRecordWithoutTexts(raw), dir, rules)) Keep(kept, ListedRecordOfRaw(raw, numbers[i]));
  });
}

}  // namespace

int64_t DirRecords::ChainCount() const {
  if (chainRead != nullptr) return static_cast<int64_t>(chainRead->size());
  return chainToRead != nullptr ? static_cast<int64_t>(chainToRead->size()) : 0;
}

DirRecords RangeOf(const FatTables& fat, unsigned dir) {
  const FatEntry entry = FatEntryOf(fat, dir);
  DirRecords records;
  records.dir = dir;
  records.rangeFirst = entry.start;
  // Both ends count: 10 to 12 is 3 records, and a start past the finish means an empty range.
  records.rangeCount = entry.start <= entry.finish ? int64_t{entry.finish} - entry.start + 1 : 0;
  return records;
}

size_t SpanCount(const DirRecords& records, int64_t perSpan) {
  // Range and chain are rounded up separately, so no span mixes the two: 250 range and 30 chain
  // records at 100 per span give 3 + 1 = 4. perSpan must be above 0.
  const int64_t rangeSpans = (records.rangeCount + perSpan - 1) / perSpan;
  return static_cast<size_t>(rangeSpans + (records.ChainCount() + perSpan - 1) / perSpan);
}

RecordSpan SpanAt(const DirRecords& records, int64_t perSpan, size_t span) {
  const int64_t p = static_cast<int64_t>(span), rangeSpans = (records.rangeCount + perSpan - 1) / perSpan;
  if (p < rangeSpans)
    return {false, records.rangeFirst + p * perSpan, std::min(perSpan, records.rangeCount - p * perSpan)};
  // Chain spans are numbered on from the range's: in that example span 3 is chain records 0 to 29.
  const int64_t first = (p - rangeSpans) * perSpan;
  return {true, first, std::min(perSpan, records.ChainCount() - first)};
}

bool TakeListedRecords(const SelectionRules& rules, const SharedFile& fildir, const DirRecords& records,
                       const RecordSpan& span, const RecordBlockTaker& take) {
  // Also keeps a directory without a chain from the dereferences below, where its pointers may be
  // null.
  if (span.count <= 0) return true;
  if (!span.chain) {
    TakeRange(rules, fildir, span.first, span.count, take);
    return true;
  }
  const size_t first = static_cast<size_t>(span.first), count = static_cast<size_t>(span.count);
  if (records.chainRead != nullptr) {
    const std::vector<KeptRef>& refs = *records.chainRead;
    const std::vector<KeptRecords>& stores = *records.chainStores;
    TakeInBlocks(
        count, [&](size_t i) { return KeptRecordAt(stores[refs[first + i].store], refs[first + i].index); }, take);
    return true;
  }
  KeptRecords kept;
  ReserveKept(kept, count);
  // On false, the records kept before the end of FILDIR are still handed on.
  const bool whole = ReadChain(rules, fildir, records.dir, records.chainToRead->data() + first, count, kept);
  TakeInBlocks(
      KeptCount(kept), [&](size_t i) { return KeptRecordAt(kept, i); }, take);
  return whole;
}

bool TakeAllListedRecords(const SelectionRules& rules, const SharedFile& fildir, const DirRecords& records,
                          const RecordBlockTaker& take) {
  // The result can be dropped, as a range span that returns at all returns true.
  TakeListedRecords(rules, fildir, records, {false, records.rangeFirst, records.rangeCount}, take);
  return TakeListedRecords(rules, fildir, records, {true, 0, records.ChainCount()}, take);
}
