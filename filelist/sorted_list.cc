#include "filelist/sorted_list.h"

#include <algorithm>
#include <string_view>

#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/section_writer.h"

namespace {

// Lines are built for this many nodes at a time: their records are read in
// file order (neighbours together), the lines then written in name order.
constexpr size_t kNodesPerBatch = 4096;

// The lines of the batch being written.
Text lines;

void WriteBatch(RunState& run, const SortedNode* nodes, size_t count) {
  // The records are read in file order. Record number and node as one
  // number, so that sorting them is quick.
  std::vector<uint64_t> toRead(count);
  for (size_t i = 0; i < count; ++i) toRead[i] = static_cast<uint64_t>(nodes[i].recordNumber) << 32 | i;
  std::sort(toRead.begin(), toRead.end());
  std::vector<uint32_t> order(toRead.size()), records(toRead.size());
  for (size_t i = 0; i < toRead.size(); ++i) {
    order[i] = static_cast<uint32_t>(toRead[i] & 0xFFFFFFFFu);
    records[i] = static_cast<uint32_t>(toRead[i] >> 32);
  }

  // The lines side by side in one text, each found by its start and length.
  lines.clear();
  std::vector<uint32_t> start(count), length(count);
  ForEachListedRecord(run.Fildir, records.data(), records.size(), PastTheEnd::ShortRead,
                      [&](size_t index, const uint8_t* raw) {
                        const uint32_t node = order[index];
                        start[node] = static_cast<uint32_t>(lines.size());
                        AppendFileLineOfRaw(raw, run.Rules.PublicConf, lines);
                        length[node] = static_cast<uint32_t>(lines.size()) - start[node];
                      });
  for (size_t i = 0; i < count; ++i) WriteTextLine(run.Filelist, std::string_view(lines).substr(start[i], length[i]));
}

}  // namespace

void NewSortedList(SortedList& list) { list.nodes.clear(); }

void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber) {
  InsertSorted(list, std::string_view(record.FileName), recordNumber);
}

void InsertSorted(SortedList& list, std::string_view fileName, int64_t recordNumber, uint32_t keptLine) {
  SortedNode node;
  node.nameLength = static_cast<uint8_t>(std::min(fileName.size(), node.name.size()));
  std::copy_n(fileName.data(), node.nameLength, node.name.data());
  node.recordNumber = static_cast<uint32_t>(recordNumber);
  node.keptLine = keptLine;
  list.nodes.push_back(node);
}

namespace {

// A node's place as two numbers that compare as the names do byte by byte:
// the name's 12 bytes zero-padded, most significant first, then its length
// (so that a name comes before every longer name it begins), then the
// reversed visiting position (equal names, the one visited last first).
struct SortKey {
  uint64_t high = 0, low = 0;
  uint32_t node = 0;
};

// Up to this many nodes, the reversed position fits in the low number.
constexpr uint32_t kPositionsInKey = 1u << 24;

SortKey KeyOf(const SortedNode& node, uint32_t index, bool positionInKey) {
  uint8_t padded[kFileNameCapacity] = {};
  std::copy_n(node.name.data(), node.nameLength, padded);
  SortKey key;
  for (size_t i = 0; i < 8; ++i) key.high = key.high << 8 | padded[i];
  for (size_t i = 8; i < kFileNameCapacity; ++i) key.low = key.low << 8 | padded[i];
  key.low = key.low << 8 | node.nameLength;
  if (positionInKey) key.low = key.low << 24 | (kPositionsInKey - 1 - index);
  key.node = index;
  return key;
}

// The usual case: the whole place in one 128-bit number.
void OrderByWideKeys(SortedList& list) {
  const size_t count = list.nodes.size();
  std::vector<unsigned __int128> keys(count);
  for (size_t i = 0; i < count; ++i) {
    const SortKey key = KeyOf(list.nodes[i], static_cast<uint32_t>(i), true);
    keys[i] = static_cast<unsigned __int128>(key.high) << 64 | key.low;
  }
  std::sort(keys.begin(), keys.end());
  std::vector<SortedNode> ordered(count);
  for (size_t i = 0; i < count; ++i)
    ordered[i] = list.nodes[kPositionsInKey - 1 - static_cast<uint32_t>(keys[i] & (kPositionsInKey - 1))];
  list.nodes.swap(ordered);
}

}  // namespace

void OrderSortedList(SortedList& list) {
  const size_t count = list.nodes.size();
  if (count <= kPositionsInKey) return OrderByWideKeys(list);
  std::vector<SortKey> keys(count);
  for (size_t i = 0; i < count; ++i) keys[i] = KeyOf(list.nodes[i], static_cast<uint32_t>(i), false);
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.node > b.node;
  });
  std::vector<SortedNode> ordered(count);
  for (size_t i = 0; i < count; ++i) ordered[i] = list.nodes[keys[i].node];
  list.nodes.swap(ordered);
}

void WriteSortedSection(RunState& run, unsigned dir, SortedList& list) {
  OrderSortedList(list);
  WriteDirHeader(run, dir);
  for (size_t start = 0; start < list.nodes.size(); start += kNodesPerBatch)
    WriteBatch(run, list.nodes.data() + start, std::min(kNodesPerBatch, list.nodes.size() - start));
  list.nodes.clear();
  list.nodes.shrink_to_fit();
}
