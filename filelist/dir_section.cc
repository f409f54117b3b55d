#include "filelist/dir_section.h"

#include "filelist/chain_lines.h"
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

// Calls take(record number, name, raw record) for every range record the
// directory lists, then for its chain: takeKept(chain line) for each line
// its group read, or, when the group did not read them, take for each chain
// record it lists.
template <typename Take, typename TakeKept>
void ForEachListedRecordOf(const RunState& run, SharedFile& fildir, unsigned dir, const SectionChain& chain, Take take,
                           TakeKept takeKept) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  if (fat.start <= fat.finish) {
    ForEachRecordInRange(fildir, fat.start, fat.finish, [&](int64_t number, const uint8_t* raw) {
      const FildirRecord record = ReadSelectionFields(raw);
      if (PassesListingTest(record, run.Rules)) take(number, std::string_view(record.FileName), raw);
    });
  }
  if (chain.kept != nullptr && chain.kept->kept[dir]) {
    for (const ChainLine& line : chain.kept->records[dir]) takeKept(line);
    return;
  }
  const std::vector<uint32_t>& numbers = *chain.records;
  ForEachListedRecord(fildir, numbers.data(), numbers.size(), PastTheEnd::EndsList, [&](size_t index, const uint8_t* raw) {
    const FildirRecord record = ReadSelectionFields(raw);
    if (record.DirNumber == dir && PassesListingTest(record, run.Rules))
      take(numbers[index], std::string_view(record.FileName), raw);
  });
}

void BuildUnsorted(const RunState& run, SharedFile& fildir, unsigned dir, const SectionChain& chain,
                   DirSection& section) {
  auto startLine = [&] {
    if (!section.listed) AppendHeader(run, dir, section.text);
    section.listed = true;
  };
  ForEachListedRecordOf(
      run, fildir, dir, chain,
      [&](int64_t, std::string_view, const uint8_t* raw) {
        startLine();
        AppendFileLineOfRaw(raw, run.Rules.PublicConf, section.text);
        AppendLineEnd(section.text);
      },
      [&](const ChainLine& line) {
        startLine();
        section.text += LineOf(*chain.kept, line);
        AppendLineEnd(section.text);
      });
}

// Each kept record's line is built when it is read, side by side in one
// text in visiting order; the name order then gives each line's position.
void BuildSorted(const RunState& run, SharedFile& fildir, unsigned dir, const SectionChain& chain,
                 DirSection& section) {
  SortedList list;
  Text lines;
  std::vector<uint32_t> lineStart;
  auto keep = [&](int64_t number, std::string_view name) {
    lineStart.push_back(static_cast<uint32_t>(lines.size()));
    InsertSorted(list, name, number);
  };
  ForEachListedRecordOf(
      run, fildir, dir, chain,
      [&](int64_t number, std::string_view name, const uint8_t* raw) {
        keep(number, name);
        AppendFileLineOfRaw(raw, run.Rules.PublicConf, lines);
      },
      [&](const ChainLine& line) {
        keep(line.recordNumber, NameOf(line));
        lines += LineOf(*chain.kept, line);
      });
  const size_t count = SortedCount(list);
  if (count == 0) return;
  lineStart.push_back(static_cast<uint32_t>(lines.size()));
  OrderSortedList(list);
  section.listed = true;
  AppendHeader(run, dir, section.text);
  section.text.reserve(section.text.size() + lines.size() + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t position = SortedPosition(list, i);
    section.text.append(lines, lineStart[position], lineStart[position + 1] - lineStart[position]);
    AppendLineEnd(section.text);
  }
}

}  // namespace

size_t SectionRecordBound(const RunState& run, unsigned dir, const std::vector<uint32_t>& chain) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  const int64_t range = fat.start <= fat.finish ? static_cast<int64_t>(fat.finish) - fat.start + 1 : 0;
  return static_cast<size_t>(range) + chain.size();
}

void BuildDirSection(const RunState& run, SharedFile& fildir, unsigned dir, const SectionChain& chain,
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
