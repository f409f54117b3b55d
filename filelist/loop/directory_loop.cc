#include "filelist/loop/directory_loop.h"

#include <algorithm>
#include <vector>

#include "filelist/board/chain_group.h"
#include "filelist/loop/dir_section.h"
#include "filelist/loop/large_dir.h"
#include "filelist/run/run_state.h"
#include "filelist/work/limits.h"
#include "filelist/work/ordered_reads.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

LoopLimits limits;

// The directories the loop visits, in order, and how each is written.
struct Visits {
  std::vector<unsigned> dirs;
  std::vector<size_t> bound;   // records it can list at most: range and indexed chain
  std::vector<bool> inMemory;  // built whole in memory, else written as read
};

// The directory at position p, or -1 when the loop passes it over: excluded
// by the settings, or a negative FATstart (then its chain is not read either).
int VisitedDirAt(const RunState& run, int position) {
  const unsigned dir = (*run.Order)[static_cast<size_t>(position)];
  if (run.Config.DirExcluded[dir] != 0) return -1;
  if (FatEntryOf(*run.Fat, dir).start < 0) return -1;
  return static_cast<int>(dir);
}

Visits VisitsOf(const RunState& run, const ChainIndex& chains) {
  Visits visits;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const int dir = VisitedDirAt(run, p);
    if (dir < 0) continue;
    const unsigned d = static_cast<unsigned>(dir);
    visits.dirs.push_back(d);
    visits.bound.push_back(static_cast<size_t>(RangeOf(*run.Fat, d).rangeCount) + chains.counts[d]);
    visits.inMemory.push_back(visits.bound.back() <= limits.sectionRecords);
  }
  return visits;
}

// The next visits whose in-memory sections' chain records fit the budget
// together; sets next behind them and returns their directories, each
// named once. A directory too large for a section in memory reads its own
// chain and takes no room here.
std::vector<unsigned> NextGroup(const Visits& visits, size_t& next, const ChainIndex& chains) {
  std::vector<unsigned> group;
  size_t bytes = 0;
  for (; next < visits.dirs.size(); ++next) {
    const unsigned dir = visits.dirs[next];
    if (!visits.inMemory[next] || std::find(group.begin(), group.end(), dir) != group.end()) continue;
    const size_t more = ChainGroupBytes(chains, dir);
    if (!group.empty() && bytes + more > limits.chainGroupBytes) break;
    group.push_back(dir);
    bytes += more;
  }
  return group;
}

struct BuiltSection {
  SectionPiece piece;
  bool endReached = false;  // never: a section's chain was read by its group
};

// The visits first..end-1: sections built in memory on the worker threads,
// as many ahead as the limits allow, and written in the visiting order; a
// directory too large for that is read and written on this thread in its
// turn.
void WriteVisits(RunState& run, const PassResult& pass, const SectionWay& way, const Visits& visits, size_t first,
                 size_t end, const ChainGroup& group) {
  const size_t budget = limits.sectionsBytes * (way.outputs.list.size() > 1 ? kSectionsAheadFactorWithRenditions : 1);
  ReadAhead ahead{budget, [&](size_t job) {
                    return visits.inMemory[first + job]
                               ? visits.bound[first + job] * kSectionBytesPerRecord * OutputsWeight(way.outputs)
                               : 0;
                  }};
  ReadPartsInOrder<BuiltSection>(
      end - first, ahead,
      [&](size_t job, BuiltSection& built) {
        const unsigned dir = visits.dirs[first + job];
        if (!visits.inMemory[first + job]) return;
        DirRecords records = RangeOf(*run.Fat, dir);
        records.chainRead = &group.records[dir];
        records.chainStores = &group.parts;
        BuildSectionInMemory(way, records, built.piece);
      },
      [&](size_t job, BuiltSection& built) {
        const unsigned dir = visits.dirs[first + job];
        SectionWriter writer{
            way.outputs, {dir, &(*run.Names)[dir], &pass.DirStats[dir], &pass.NewDirStats[dir]}, &run.Written};
        if (visits.inMemory[first + job]) {
          WritePiece(writer, built.piece);
        } else {
          const std::vector<uint32_t> chain = ChainRecordsOf(pass.Chains, dir);
          DirRecords records = RangeOf(*run.Fat, dir);
          records.chainToRead = &chain;
          WriteLargeDirectory(way, records, writer);
        }
        EndSection(writer);
      });
}

}  // namespace

void SetLoopLimitsForTests(const LoopLimits& testLimits) { limits = testLimits; }

void OpenFildirForLoop(RunState& run) {
  run.Fildir.name = FildirPath(run.DataPath);
  const bool opened =
      OpenShared(run.Fildir, kFildirRecordSize, kReadDenyNone, run.Config.Retries, run.Config.RetryDelay);
  if (opened) return;
  {
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine("FILDIR is very heavily accessed or locked!");
    ConsoleLine();
    ConsoleLine("Terminating QZ-VESKA.");
    ConsoleLine("Please re-run QZ-VESKA when FILDIR is less busy.");
  }
  ReportFileCause("cannot open FILDIR", run.Fildir.name, OpenCause(run.Fildir.name, kReadDenyNone));
  EndProgram(1);
}

// Visits are taken in groups: the group's chain records read in one sweep,
// then its directories written.
void RunDirectoryLoop(RunState& run, PassResult& pass, Outputs& outputs) {
  IndexChainTail(run.Fildir, run.Rules, pass.Chains);
  const Visits visits = VisitsOf(run, pass.Chains);
  const SectionWay way{run.Rules, run.Config.Sorted != 0, run.Fildir, outputs};
  ChainGroup group;
  for (size_t next = 0; next < visits.dirs.size();) {
    const size_t first = next;
    ReadChainGroup(run.Rules, run.Fildir, NextGroup(visits, next, pass.Chains), pass.Chains, group);
    WriteVisits(run, pass, way, visits, first, next, group);
  }
}
