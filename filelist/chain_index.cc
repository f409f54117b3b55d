#include "filelist/chain_index.h"

#include <algorithm>
#include <utility>

#include "filelist/fildir_blocks.h"
#include "filelist/work_pool.h"
#include "shared/bytes.h"
#include "shared/fildir_record.h"

namespace {

// The chain records one job found: record number and directory, ascending.
struct ChainFinds {
  std::vector<std::pair<uint32_t, uint16_t>> records;
  bool endReached = false;  // FILDIR ended inside the job's block
};

void FindInBlock(SharedFile& fildir, int64_t block, uint32_t wanted, const std::array<int64_t, kChainDirs>& chainStart,
                 const SelectionRules& rules, ChainFinds& finds) {
  thread_local std::vector<uint8_t> buffer;
  const uint32_t got = ReadRecordBlock(fildir, block, wanted, buffer);
  for (uint32_t i = 0; i < got; ++i) {
    const uint8_t* raw = buffer.data() + static_cast<size_t>(i) * kFildirRecordSize;
    const int64_t number = block + i;
    // The directory number is looked at first, so most records of other
    // directories' chains are passed over without being decoded.
    const uint16_t dir = ReadU16(raw, FildirOffset::DirNumber);
    if (dir >= kChainDirs || chainStart[dir] < 0 || number < chainStart[dir]) continue;
    if (PassesListingTest(ReadSelectionFields(raw), rules)) finds.records.emplace_back(static_cast<uint32_t>(number), dir);
  }
  finds.endReached = got < wanted;
}

}  // namespace

// The chain part is read in blocks by jobs side by side; their finds are
// added in file order up to the block where FILDIR ended.
void BuildChainIndex(SharedFile& fildir, const std::array<int64_t, kChainDirs>& chainStart,
                     const SelectionRules& rules, ChainIndex& index) {
  for (auto& list : index.records) list.clear();
  const int64_t recordCount = FileSizeRecords(fildir);
  int64_t first = recordCount;
  for (int64_t start : chainStart)
    if (start >= 0 && start < recordCount) first = std::min(first, start);

  const size_t blocks = static_cast<size_t>((recordCount - first + kRecordsPerBlock - 1) / kRecordsPerBlock);
  std::vector<ChainFinds> finds(blocks);
  bool ended = false;
  OrderedJobs jobs;
  jobs.count = blocks;
  jobs.make = [&](size_t job) {
    const int64_t block = first + static_cast<int64_t>(job) * kRecordsPerBlock;
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(kRecordsPerBlock, recordCount - block));
    FindInBlock(fildir, block, wanted, chainStart, rules, finds[job]);
  };
  jobs.use = [&](size_t job) {
    ChainFinds found = std::move(finds[job]);
    if (ended) return;
    for (const auto& [number, dir] : found.records) index.records[dir].push_back(number);
    ended = found.endReached;  // FILDIR became shorter meanwhile: the chain ends there
  };
  jobs.cost = [](size_t) { return size_t{1}; };
  jobs.budget = 64;  // blocks found and not yet added
  RunOrderedJobs(jobs);
}
