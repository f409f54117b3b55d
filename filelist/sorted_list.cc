#include "filelist/sorted_list.h"

#include <algorithm>
#include <memory>

#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/section_writer.h"
#include "filelist/work_pool.h"

namespace {

using Key = unsigned __int128;

// A key compares as the names do byte by byte: the name's 12 bytes
// zero-padded, most significant first, then its length (so that a name
// comes before every longer name it begins), then in the lowest 24 bits the
// reversed visiting position (equal names, the one visited last first).
constexpr uint32_t kPositionsInKey = 1u << 24;
constexpr Key kPositionBits = kPositionsInKey - 1;

Key NameKey(std::string_view name) {
  const size_t length = std::min(name.size(), kFileNameCapacity);
  uint8_t padded[kFileNameCapacity] = {};
  std::copy_n(name.data(), length, padded);
  Key key = 0;
  for (uint8_t byte : padded) key = key << 8 | byte;
  key = key << 8 | length;
  return key << 24;
}

// Lines are built for this many records at a time: their records are read
// in file order (neighbours together), the lines then put in name order.
constexpr size_t kRecordsPerBatch = 4096;

struct Batch {
  Text text;  // the batch's lines in name order, CR LF after each
};

void BuildBatch(const RunState& run, SharedFile& fildir, const SortedList& list, size_t first, size_t count,
                Batch& batch) {
  // Record number and place as one number, so that sorting them is quick.
  std::vector<uint64_t> toRead(count);
  for (size_t i = 0; i < count; ++i) toRead[i] = static_cast<uint64_t>(SortedRecordNumber(list, first + i)) << 32 | i;
  std::sort(toRead.begin(), toRead.end());
  std::vector<uint32_t> place(count), records(count);
  for (size_t i = 0; i < count; ++i) {
    place[i] = static_cast<uint32_t>(toRead[i] & 0xFFFFFFFFu);
    records[i] = static_cast<uint32_t>(toRead[i] >> 32);
  }
  // The lines side by side in reading order, then copied out in name order.
  Text lines;
  std::vector<uint32_t> start(count + 1), length(count);
  ForEachListedRecord(fildir, records.data(), records.size(), PastTheEnd::ShortRead,
                      [&](size_t index, const uint8_t* raw) {
                        start[place[index]] = static_cast<uint32_t>(lines.size());
                        AppendFileLineOfRaw(raw, run.Rules.PublicConf, lines);
                        length[place[index]] = static_cast<uint32_t>(lines.size()) - start[place[index]];
                      });
  batch.text.reserve(lines.size() + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    batch.text.append(lines, start[i], length[i]);
    batch.text.append("\r\n", 2);
  }
}

}  // namespace

void NewSortedList(SortedList& list) {
  list.keys.clear();
  list.recordNumbers.clear();
  list.order.clear();
}

void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber) {
  InsertSorted(list, std::string_view(record.FileName), recordNumber);
}

void InsertSorted(SortedList& list, std::string_view fileName, int64_t recordNumber) {
  const size_t position = list.keys.size();
  Key key = NameKey(fileName);
  if (position < kPositionsInKey) key |= kPositionBits - position;
  list.keys.push_back(key);
  list.recordNumbers.push_back(static_cast<uint32_t>(recordNumber));
}

void OrderSortedList(SortedList& list) {
  const size_t count = list.keys.size();
  list.order.clear();
  if (count <= kPositionsInKey) return std::sort(list.keys.begin(), list.keys.end());
  // Too many for the position bits: positions sorted by name, equal names
  // the one visited last first.
  list.order.resize(count);
  for (size_t p = 0; p < count; ++p) list.order[p] = static_cast<uint32_t>(p);
  const std::vector<Key>& keys = list.keys;
  std::sort(list.order.begin(), list.order.end(), [&](uint32_t a, uint32_t b) {
    const Key nameA = keys[a] >> 24, nameB = keys[b] >> 24;
    return nameA != nameB ? nameA < nameB : a > b;
  });
}

size_t SortedCount(const SortedList& list) { return list.keys.size(); }

uint32_t SortedPosition(const SortedList& list, size_t i) {
  if (!list.order.empty()) return list.order[i];
  return static_cast<uint32_t>(kPositionBits - (list.keys[i] & kPositionBits));
}

uint32_t SortedRecordNumber(const SortedList& list, size_t i) { return list.recordNumbers[SortedPosition(list, i)]; }

void WriteSortedSection(RunState& run, unsigned dir, SortedList& list) {
  OrderSortedList(list);
  WriteDirHeader(run, dir);
  const size_t count = SortedCount(list);
  std::vector<Batch> batches((count + kRecordsPerBatch - 1) / kRecordsPerBatch);
  OrderedJobs jobs;
  jobs.count = batches.size();
  jobs.make = [&](size_t b) {
    const size_t first = b * kRecordsPerBatch;
    BuildBatch(run, run.Fildir, list, first, std::min(kRecordsPerBatch, count - first), batches[b]);
  };
  jobs.use = [&](size_t b) {
    const Batch batch = std::move(batches[b]);
    WriteBytes(run.Filelist, batch.text.data(), batch.text.size());
  };
  jobs.cost = [](size_t) { return size_t{1}; };
  jobs.budget = 32;  // batches built and not yet written (about 10 MB)
  RunOrderedJobs(jobs);
  NewSortedList(list);
  list.keys.shrink_to_fit();
  list.recordNumbers.shrink_to_fit();
  list.order.shrink_to_fit();
}
