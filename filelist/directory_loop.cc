#include "filelist/directory_loop.h"

#include <algorithm>

#include "filelist/chain_index.h"
#include "filelist/chain_lines.h"
#include "filelist/fildir_blocks.h"
#include "filelist/run_state.h"
#include "filelist/section_writer.h"
#include "filelist/sorted_list.h"
#include "shared/console.h"
#include "shared/program_exit.h"

namespace {

// Directories are visited in groups whose chain lines fit in this much
// memory; each group's chain records are read in one sweep.
constexpr size_t kChainLinesBudget = 16u << 20;

// The directory at position p, or -1 when the loop passes it over: excluded
// by the settings, or a negative FATstart (then its chain is not read either).
int VisitedDirAt(const RunState& run, int position) {
  const unsigned dir = (*run.Order)[static_cast<size_t>(position)];
  if (run.Config.DirExcluded[dir] != 0) return -1;
  if (FatEntryOf(*run.Fat, dir).start < 0) return -1;
  return static_cast<int>(dir);
}

std::array<int64_t, kChainDirs> WantedChainStarts(const RunState& run) {
  std::array<int64_t, kChainDirs> starts;
  starts.fill(-1);
  for (int p = 0; p <= run.HighestDir; ++p) {
    const int dir = VisitedDirAt(run, p);
    if (dir < 0) continue;
    const int32_t extend = FatEntryOf(*run.Fat, static_cast<unsigned>(dir)).extend;
    if (extend >= 0) starts[static_cast<size_t>(dir)] = extend;
  }
  return starts;
}

// An accepted record goes to the file line writer: the sorted list keeps
// only its name and number, an unsorted line needs the whole record.
void HandOver(RunState& run, unsigned dir, const uint8_t* raw, const FildirRecord& selection, int64_t number,
              SortedList& list) {
  if (run.Config.Sorted != 0)
    WriteFileLine(run, dir, selection, number, &list);
  else
    WriteUnsortedFileLineOfRaw(run, dir, raw);
}

// A directory's range records and the chain records its group kept, handed
// to the line writer; sorted, its section is written after them.
void VisitDirectory(RunState& run, unsigned dir, const ChainIndex& chains, const ChainLines& chainLines,
                    SortedList& list) {
  const bool sorted = run.Config.Sorted != 0;
  run.SectionPending = true;
  if (sorted) NewSortedList(list);

  // Every record of the range belongs to the directory, whatever its DirNumber.
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  if (fat.start <= fat.finish) {
    ForEachRecordInRange(run.Fildir, fat.start, fat.finish, [&](int64_t number, const uint8_t* raw) {
      const FildirRecord record = ReadSelectionFields(raw);
      if (PassesListingTest(record, run.Rules)) HandOver(run, dir, raw, record, number, list);
    });
  }

  // The chain records the index found, read and tested again with the
  // directory's group; a chain too long to keep is read record by record.
  if (!chainLines.kept[dir]) {
    const std::vector<uint32_t>& numbers = chains.records[dir];
    ForEachListedRecord(run.Fildir, numbers.data(), numbers.size(), PastTheEnd::EndsList,
                        [&](size_t index, const uint8_t* raw) {
                          const FildirRecord record = ReadSelectionFields(raw);
                          if (record.DirNumber == dir && PassesListingTest(record, run.Rules))
                            HandOver(run, dir, raw, record, numbers[index], list);
                        });
  }
  const std::vector<ChainLine>& chain = chainLines.records[dir];
  for (size_t i = 0; i < chain.size(); ++i) {
    const ChainLine& line = chain[i];
    if (sorted) {
      InsertSorted(list, NameOf(line), line.recordNumber, static_cast<uint32_t>(i + 1));
      run.SectionPending = false;
    } else {
      WriteUnsortedLine(run, dir, LineOf(chainLines, line));
    }
  }

  if (sorted && !run.SectionPending) WriteSortedSection(run, dir, list, &chainLines);
}

// The next directories to visit whose chain lines fit the budget together,
// each named once; or a single directory whose chain alone is too long.
std::vector<unsigned> NextGroup(const std::vector<unsigned>& visits, size_t& next, const ChainIndex& chains) {
  std::vector<unsigned> group;
  size_t bytes = 0;
  while (next < visits.size()) {
    const unsigned dir = visits[next];
    const bool known = std::find(group.begin(), group.end(), dir) != group.end();
    const size_t more = known ? 0 : ChainLinesBytes(chains, dir);
    if (!group.empty() && bytes + more > kChainLinesBudget) break;
    if (!known) group.push_back(dir);
    bytes += more;
    ++next;
  }
  return group;
}

}  // namespace

void OpenFildirForLoop(RunState& run) {
  run.Fildir.name = run.DataPath + "FILDIR";
  bool opened = false;
  OpenShared(run.Fildir, kFildirRecordSize, opened, kReadDenyNone, run.Config.Retries, run.Config.RetryDelay);
  if (opened) return;
  ConsoleLine();
  ConsoleLine("FILDIR is very heavily accessed or locked!");
  ConsoleLine();
  ConsoleLine("Terminating QZ-VESKA.");
  ConsoleLine("Please re-run QZ-VESKA when FILDIR is less busy.");
  EndProgram(1);
}

void RunDirectoryLoop(RunState& run) {
  ChainIndex chains;
  BuildChainIndex(run.Fildir, WantedChainStarts(run), run.Rules, chains);
  std::vector<unsigned> visits;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const int dir = VisitedDirAt(run, p);
    if (dir >= 0) visits.push_back(static_cast<unsigned>(dir));
  }
  ChainLines chainLines;
  SortedList list;
  for (size_t next = 0; next < visits.size();) {
    const size_t first = next;
    const std::vector<unsigned> group = NextGroup(visits, next, chains);
    const bool fits = group.size() > 1 || ChainLinesBytes(chains, group.front()) <= kChainLinesBudget;
    ReadChainLines(run, fits ? group : std::vector<unsigned>{}, chains, chainLines);
    for (size_t i = first; i < next; ++i) VisitDirectory(run, visits[i], chains, chainLines, list);
  }
}
