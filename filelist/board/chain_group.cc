/*
 * Gathers the chain records of several directories in one ascending pass over FILDIR.
 * ReadChainGroup narrows the index to the requested directories and cuts the list into parts,
 * ReadPart reads and retests one part into storage of its own, and AddPart files the result under
 * each directory. Only AddPart writes to the group, and the ascending order within a directory
 * depends on parts reaching it in job order.
 */
#include "filelist/board/chain_group.h"

#include <algorithm>
#include <utility>

#include "filelist/board/fildir_blocks.h"
#include "filelist/work/limits.h"
#include "filelist/work/ordered_reads.h"

namespace {

// What one job kept: the records with their directories.
struct ChainPart {
  std::vector<uint16_t> dirs;
  KeptRecords records;
  bool endReached = false;
};

// wanted and numbers run in parallel: entry i of both is the same record, so the walk's index also
// finds the directory.
void ReadPart(const SelectionRules& rules, const SharedFile& fildir, const std::pair<uint32_t, uint16_t>* wanted,
              const uint32_t* numbers, size_t count, ChainPart& part) {
  part.dirs.reserve(count);
  ReserveKept(part.records, count);
  part.endReached =
      !ForEachListedRecord(fildir, numbers, count, PastTheEnd::EndsList, [&](size_t i, const uint8_t* raw) {
        const unsigned dir = wanted[i].second;
        if (!PassesChainTest(ReadFildirRecordWithoutTexts(raw), dir, rules)) return;
        part.dirs.push_back(static_cast<uint16_t>(dir));
        Keep(part.records, ListedRecordOfRaw(raw, numbers[i]));
      });
}

void AddPart(ChainPart& part, ChainGroup& group) {
  // The position this part takes in group.parts below. References hold it, so parts must not be
  // reordered or removed while records are in use.
  const uint32_t store = static_cast<uint32_t>(group.parts.size());
  for (size_t i = 0; i < part.dirs.size(); ++i)
    group.records[part.dirs[i]].push_back({store, static_cast<uint32_t>(i)});
  group.parts.push_back(std::move(part.records));
}

}  // namespace

size_t ChainGroupBytes(const ChainIndex& index, unsigned dir) { return index.counts[dir] * kChainGroupRecordBytes; }

void ReadChainGroup(const SelectionRules& rules, const SharedFile& fildir, const std::vector<unsigned>& dirs,
                    const ChainIndex& index, ChainGroup& group) {
  for (auto& records : group.records) records.clear();
  group.parts.clear();
  std::array<bool, kChainDirs> inGroup{};
  for (unsigned dir : dirs) inGroup[dir] = true;

  // The group's chain records in one ascending list, each with its directory.
  std::vector<std::pair<uint32_t, uint16_t>> wanted;
  std::vector<uint32_t> numbers;
  for (const auto& record : index.inFileOrder) {
    if (!inGroup[record.second]) continue;
    wanted.push_back(record);
    numbers.push_back(record.first);
  }
  for (unsigned dir : dirs) group.records[dir].reserve(index.counts[dir]);

  // Rounded up so that a short last part is read too; an empty list gives 0 parts.
  const size_t parts = (wanted.size() + kChainRecordsPerPart - 1) / kChainRecordsPerPart;
  ReadPartsInOrder<ChainPart>(
      parts, kChainPartsAhead,
      [&](size_t job, ChainPart& part) {
        const size_t first = job * kChainRecordsPerPart, count = std::min(kChainRecordsPerPart, wanted.size() - first);
        ReadPart(rules, fildir, wanted.data() + first, numbers.data() + first, count, part);
      },
      [&](size_t, ChainPart& part) { AddPart(part, group); });
}
