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

std::string_view NameOf(const SortedNode& node) { return {node.name.data(), node.nameLength}; }

void WriteBatch(RunState& run, const SortedNode* nodes, size_t count) {
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return nodes[a].recordNumber < nodes[b].recordNumber; });
  std::vector<uint32_t> records(count);
  for (size_t i = 0; i < count; ++i) records[i] = nodes[order[i]].recordNumber;

  std::vector<Text> lines(count);
  ForEachListedRecord(run.Fildir, records.data(), count, PastTheEnd::ShortRead, [&](size_t index, const uint8_t* raw) {
    lines[order[index]] = BuildFileLine(ReadFildirRecord(raw), run.Rules.PublicConf);
  });
  for (const Text& line : lines) WriteTextLine(run.Filelist, line);
}

}  // namespace

void NewSortedList(SortedList& list) { list.nodes.clear(); }

void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber) {
  SortedNode node;
  node.nameLength = static_cast<uint8_t>(std::min(record.FileName.size(), node.name.size()));
  std::copy_n(record.FileName.data(), node.nameLength, node.name.data());
  node.recordNumber = static_cast<uint32_t>(recordNumber);
  list.nodes.push_back(node);
}

void OrderSortedList(SortedList& list) {
  // Reversed first, so that the stable sort leaves equal names last-visited first.
  std::reverse(list.nodes.begin(), list.nodes.end());
  std::stable_sort(list.nodes.begin(), list.nodes.end(),
                   [](const SortedNode& a, const SortedNode& b) { return NameOf(a) < NameOf(b); });
}

void WriteSortedSection(RunState& run, unsigned dir, SortedList& list) {
  OrderSortedList(list);
  WriteDirHeader(run, dir);
  for (size_t start = 0; start < list.nodes.size(); start += kNodesPerBatch)
    WriteBatch(run, list.nodes.data() + start, std::min(kNodesPerBatch, list.nodes.size() - start));
  list.nodes.clear();
  list.nodes.shrink_to_fit();
}
