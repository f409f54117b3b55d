#include "filelist/directory_loop.h"

#include "filelist/chain_index.h"
#include "filelist/fildir_blocks.h"
#include "filelist/run_state.h"
#include "filelist/section_writer.h"
#include "filelist/sorted_list.h"
#include "shared/console.h"
#include "shared/program_exit.h"

namespace {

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
    WriteFileLine(run, dir, ReadFildirRecord(raw), number, &list);
}

void VisitDirectory(RunState& run, unsigned dir, const ChainIndex& chains, SortedList& list) {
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

  // The chain records the index found; tested again as they are read now.
  // The chain runs to the end of FILDIR, wherever that is by now.
  const std::vector<uint32_t>& chain = chains.records[dir];
  ForEachListedRecord(run.Fildir, chain.data(), chain.size(), PastTheEnd::EndsList,
                      [&](size_t index, const uint8_t* raw) {
                        const FildirRecord record = ReadSelectionFields(raw);
                        if (record.DirNumber == dir && PassesListingTest(record, run.Rules))
                          HandOver(run, dir, raw, record, chain[index], list);
                      });

  if (sorted && !run.SectionPending) WriteSortedSection(run, dir, list);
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
  SortedList list;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const int dir = VisitedDirAt(run, p);
    if (dir >= 0) VisitDirectory(run, static_cast<unsigned>(dir), chains, list);
  }
}
