/*
 * Notes, in ascending order, the FILDIR records that belong to a wanted chain. WantedChainStarts
 * fixes where each visited directory's chain begins, ChainDirOf judges one record against those
 * starts, and AddChainRecord appends a hit. IndexChainTail applies the same test to records not
 * yet looked at; its jobs keep their finds to themselves until these are appended in order.
 * index.starts must be filled before that call.
 */
#include "filelist/board/chain_index.h"

#include <algorithm>
#include <utility>

#include "filelist/board/fildir_blocks.h"
#include "filelist/work/limits.h"
#include "filelist/work/ordered_reads.h"

namespace {

// The chain records one job found: record number and directory, ascending.
struct ChainFinds {
  std::vector<std::pair<uint32_t, uint16_t>> records;
  bool endReached = false;  // FILDIR ended inside the job's block
};

void FindInBlock(const SharedFile& fildir, int64_t block, uint32_t wanted, const ChainStarts& starts,
                 const SelectionRules& rules, ChainFinds& finds) {
  // One buffer per thread: jobs side by side never share it, and later blocks reuse its memory.
  thread_local std::vector<uint8_t> buffer;
  const uint32_t got = ReadRecordBlock(fildir, block, wanted, buffer);
  for (uint32_t i = 0; i < got; ++i) {
    const int64_t number = block + i;
    const FildirRecord record =
        ReadFildirRecordWithoutTexts(buffer.data() + static_cast<size_t>(i) * kFildirRecordSize);
    const int dir = ChainDirOf(record, number, starts, PassesListingTest(record, rules));
    if (dir >= 0) finds.records.emplace_back(static_cast<uint32_t>(number), static_cast<uint16_t>(dir));
  }
  finds.endReached = got < wanted;
}

}  // namespace

// Callers must add in ascending order; nothing here sorts or drops repeats.
void AddChainRecord(ChainIndex& index, uint32_t number, uint16_t dir) {
  index.inFileOrder.emplace_back(number, dir);
  ++index.counts[dir];
}

std::vector<uint32_t> ChainRecordsOf(const ChainIndex& index, unsigned dir) {
  std::vector<uint32_t> records;
  records.reserve(index.counts[dir]);
  for (const auto& [number, of] : index.inFileOrder)
    if (of == dir) records.push_back(number);
  return records;
}

ChainStarts WantedChainStarts(const DirVisits& visits) {
  ChainStarts starts;
  starts.fill(-1);
  for (int p = 0; p <= visits.highestDir; ++p) {
    const int dir = VisitedDirAt(visits, p);
    if (dir < 0) continue;
    const FatEntry fat = FatEntryOf(visits.fat, static_cast<unsigned>(dir));
    if (fat.extend >= 0) starts[static_cast<size_t>(dir)] = fat.extend;
  }
  return starts;
}

int ChainDirOf(const FildirRecord& record, int64_t number, const ChainStarts& starts, bool listed) {
  const unsigned dir = record.DirNumber;
  // A matching DirNumber is not enough, the record must also lie in the chain: with starts[5] =
  // 1000, record 999 of directory 5 gives -1 and record 1000 gives 5.
  if (!listed || dir >= kChainDirs || starts[dir] < 0 || number < starts[dir]) return -1;
  return static_cast<int>(dir);
}

// Read in blocks by jobs side by side; their finds are added in file order
// up to the block where FILDIR ended (it became shorter meanwhile: the
// chain ends there).
void IndexChainTail(SharedFile& fildir, const SelectionRules& rules, ChainIndex& index) {
  const int64_t recordCount = FileSizeRecords(fildir);
  // Starting at recordCount means nothing to read unless a chain begins inside the file. With
  // starts 500 and 800, 600 records looked at and 1000 in the file, the minimum is 500 and reading
  // begins at 600.
  int64_t first = recordCount;
  for (int64_t start : index.starts)
    if (start >= 0 && start < recordCount) first = std::min(first, start);
  first = std::max(first, index.recordsLookedAt);
  if (first >= recordCount) return;

  const size_t blocks = static_cast<size_t>((recordCount - first + kRecordsPerBlock - 1) / kRecordsPerBlock);
  ReadPartsInOrder<ChainFinds>(
      blocks, kChainIndexBlocksAhead,
      [&](size_t job, ChainFinds& finds) {
        const int64_t block = first + static_cast<int64_t>(job) * kRecordsPerBlock;
        const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(kRecordsPerBlock, recordCount - block));
        FindInBlock(fildir, block, wanted, index.starts, rules, finds);
      },
      [&](size_t, ChainFinds& finds) {
        for (const auto& [number, dir] : finds.records) AddChainRecord(index, number, dir);
      });
  // The size taken on entry, so records appended during the read are left for the next call.
  index.recordsLookedAt = recordCount;
}
