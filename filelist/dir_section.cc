#include "filelist/dir_section.h"

#include "filelist/dir_header.h"
#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/sorted_list.h"

namespace {

void AppendLineEnd(Text& out) { out.append("\r\n", 2); }

void AppendHeader(const RunState& run, unsigned dir, Text& out) {
  const Text& name = (*run.Names)[dir];
  const std::vector<Text> lines = run.Config.ExtendedAscii != 0 ? ExtendedDirHeaderLines(name, run.DirStats[dir])
                                                                : PlainDirHeaderLines(name, run.DirStats[dir]);
  for (const Text& line : lines) {
    out += line;
    AppendLineEnd(out);
  }
}

// Calls take(record number, raw record, selection fields) for every record
// the directory lists, in reading order: the range, then the chain.
template <typename Take>
void ForEachListedRecordOf(const RunState& run, SharedFile& fildir, unsigned dir, const std::vector<uint32_t>& chain,
                           Take take) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  if (fat.start <= fat.finish) {
    ForEachRecordInRange(fildir, fat.start, fat.finish, [&](int64_t number, const uint8_t* raw) {
      const FildirRecord record = ReadSelectionFields(raw);
      if (PassesListingTest(record, run.Rules)) take(number, raw, record);
    });
  }
  ForEachListedRecord(fildir, chain.data(), chain.size(), PastTheEnd::EndsList, [&](size_t index, const uint8_t* raw) {
    const FildirRecord record = ReadSelectionFields(raw);
    if (record.DirNumber == dir && PassesListingTest(record, run.Rules)) take(chain[index], raw, record);
  });
}

void BuildUnsorted(const RunState& run, SharedFile& fildir, unsigned dir, const std::vector<uint32_t>& chain,
                   DirSection& section) {
  ForEachListedRecordOf(run, fildir, dir, chain, [&](int64_t, const uint8_t* raw, const FildirRecord&) {
    if (!section.listed) AppendHeader(run, dir, section.text);
    section.listed = true;
    AppendFileLineOfRaw(raw, run.Rules.PublicConf, section.text);
    AppendLineEnd(section.text);
  });
}

// Each kept record's line is built when it is read, side by side in one
// text; the nodes carry 1 + the line's position through the sort.
void BuildSorted(const RunState& run, SharedFile& fildir, unsigned dir, const std::vector<uint32_t>& chain,
                 DirSection& section) {
  SortedList list;
  Text lines;
  std::vector<uint32_t> lineStart;
  ForEachListedRecordOf(run, fildir, dir, chain, [&](int64_t number, const uint8_t* raw, const FildirRecord& record) {
    lineStart.push_back(static_cast<uint32_t>(lines.size()));
    InsertSorted(list, record.FileName, number, static_cast<uint32_t>(lineStart.size()));
    AppendFileLineOfRaw(raw, run.Rules.PublicConf, lines);
  });
  if (list.nodes.empty()) return;
  lineStart.push_back(static_cast<uint32_t>(lines.size()));
  OrderSortedList(list);
  section.listed = true;
  AppendHeader(run, dir, section.text);
  section.text.reserve(section.text.size() + lines.size() + 2 * list.nodes.size());
  for (const SortedNode& node : list.nodes) {
    const uint32_t start = lineStart[node.keptLine - 1];
    section.text.append(lines, start, lineStart[node.keptLine] - start);
    AppendLineEnd(section.text);
  }
}

}  // namespace

size_t SectionRecordBound(const RunState& run, unsigned dir, const std::vector<uint32_t>& chain) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  const int64_t range = fat.start <= fat.finish ? static_cast<int64_t>(fat.finish) - fat.start + 1 : 0;
  return static_cast<size_t>(range) + chain.size();
}

void BuildDirSection(const RunState& run, SharedFile& fildir, unsigned dir, const std::vector<uint32_t>& chain,
                     DirSection& section) {
  try {
    if (run.Config.Sorted != 0)
      BuildSorted(run, fildir, dir, chain, section);
    else
      BuildUnsorted(run, fildir, dir, chain, section);
  } catch (...) {
    section.failure = std::current_exception();
  }
}
