/*
 * Builds one directory's section as text: the range records are read and tested first, then the
 * chain lines already read for its group follow. BuildDirSection chooses between a sorted and an
 * unsorted builder, and both draw their records from ForEachListedRecordOf. The header is added
 * only once a record is listed, so a directory that lists nothing leaves the section empty.
 */
#include "filelist/dir_section.h"

#include "filelist/chain_lines.h"
#include "filelist/section_writer.h"
#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/sorted_list.h"

namespace {

void AppendLineEnd(Text& out) { out.append("\r\n", 2); }

void AppendHeader(const RunState& run, unsigned dir, Text& out) {
  for (const Text& line : DirHeaderLines(run, dir)) {
    out += line;
    AppendLineEnd(out);
  }
}

// Calls take(record number, name, raw record) for every range record the
// directory lists, then takeKept(chain line) for each line its group read.
template <typename Take, typename TakeKept>
void ForEachListedRecordOf(const RunState& run, SharedFile& fildir, unsigned dir, const ChainLines& chainLines,
                           Take take, TakeKept takeKept) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  // A start above the finish means an empty range; the chain lines are still taken.
  if (fat.start <= fat.finish)
    ForEachListedRangeRecord(run.Rules, fildir, fat.start, fat.finish,
                             [&](int64_t number, const FildirRecord& record, const uint8_t* raw) {
                               // The name is a view into a record that lives for one step of the
                               // range pass, so it is valid only until take returns.
                               take(number, std::string_view(record.FileName), raw);
                             });
  for (const ChainLine& line : chainLines.records[dir]) takeKept(line);
}

void BuildUnsorted(const RunState& run, SharedFile& fildir, unsigned dir, const ChainLines& chainLines,
                   DirSection& section) {
  // Runs before each line but adds the header at the first one only. Lines are appended straight
  // to section.text, so those read before a failure stay there.
  auto startLine = [&] {
    if (!section.listed) AppendHeader(run, dir, section.text);
    section.listed = true;
  };
  ForEachListedRecordOf(
      run, fildir, dir, chainLines,
      [&](int64_t, std::string_view, const uint8_t* raw) {
        startLine();
        AppendFileLineOfRaw(raw, run.Rules.PublicConf, section.text);
        AppendLineEnd(section.text);
      },
      [&](const ChainLine& line) {
        startLine();
        section.text += LineOf(chainLines, line);
        AppendLineEnd(section.text);
      });
}

// Each kept record's line is built when it is read, side by side in one
// text in visiting order; the name order then gives each line's position.
void BuildSorted(const RunState& run, SharedFile& fildir, unsigned dir, const ChainLines& chainLines,
                 DirSection& section) {
  SortedList list;
  Text lines;
  std::vector<uint32_t> lineStart;
  // Must run before the line is appended, since the current size of lines is where that line
  // starts. Offsets and list entries are added in step, so the n-th insertion owns lineStart[n].
  auto keep = [&](int64_t number, std::string_view name) {
    lineStart.push_back(static_cast<uint32_t>(lines.size()));
    InsertSorted(list, name, number);
  };
  ForEachListedRecordOf(
      run, fildir, dir, chainLines,
      [&](int64_t number, std::string_view name, const uint8_t* raw) {
        keep(number, name);
        AppendFileLineOfRaw(raw, run.Rules.PublicConf, lines);
      },
      [&](const ChainLine& line) {
        keep(line.recordNumber, NameOf(line));
        lines += LineOf(chainLines, line);
      });
  const size_t count = SortedCount(list);
  if (count == 0) return;
  // One extra offset marks the end of the last line, so position + 1 is valid for it too. Lines of
  // 80 and 78 characters give 0, 80, 158, and position 1 has length 158 - 80 = 78.
  lineStart.push_back(static_cast<uint32_t>(lines.size()));
  OrderSortedList(list);
  section.listed = true;
  AppendHeader(run, dir, section.text);
  // Two more bytes per line for the CR LF, which lines does not hold.
  section.text.reserve(section.text.size() + lines.size() + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t position = SortedPosition(list, i);
    section.text.append(lines, lineStart[position], lineStart[position + 1] - lineStart[position]);
    AppendLineEnd(section.text);
  }
}

}  // namespace

void ForEachListedRangeRecord(const SelectionRules& rules, SharedFile& fildir, int64_t first, int64_t last,
                              const RangeTaker& take) {
  ForEachRecordInRange(fildir, first, last, [&](int64_t number, const uint8_t* raw) {
    const FildirRecord record = ReadFildirRecordWithoutTexts(raw);
    if (PassesListingTest(record, rules)) take(number, record, raw);
  });
}

size_t SectionRecordBound(const RunState& run, unsigned dir) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  // Both ends count, so 100 to 149 is 50 records; with 7 chain records the bound is 57. Widening
  // before the subtraction keeps a wide range from overflowing.
  const int64_t range = fat.start <= fat.finish ? static_cast<int64_t>(fat.finish) - fat.start + 1 : 0;
  return static_cast<size_t>(range) + run.Chains.counts[dir];
}

void BuildDirSection(const RunState& run, SharedFile& fildir, unsigned dir, const ChainLines& chainLines,
                     DirSection& section) {
  try {
    if (run.Config.Sorted != 0)
      BuildSorted(run, fildir, dir, chainLines, section);
    else
      BuildUnsorted(run, fildir, dir, chainLines, section);
  } catch (...) {
    // The exception is stored so that the thread writing the sections can rethrow it in this
    // directory's turn, after the text. When sorted, a failed read leaves that text empty, because
    // the lines gathered so far are local to BuildSorted.
    section.failure = std::current_exception();
  }
}
