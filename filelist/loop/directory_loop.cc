#include "filelist/loop/directory_loop.h"

#include <algorithm>
#include <vector>

#include "filelist/board/chain_group.h"
#include "filelist/loop/dir_section.h"
#include "filelist/loop/large_dir.h"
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

// A directory passed over (excluded, or a negative FATstart) has its chain
// not read either.
Visits VisitsOf(const DirVisits& order, const ChainIndex& chains) {
  Visits visits;
  for (int p = 0; p <= order.highestDir; ++p) {
    const int dir = VisitedDirAt(order, p);
    if (dir < 0) continue;
    const unsigned d = static_cast<unsigned>(dir);
    visits.dirs.push_back(d);
    visits.bound.push_back(static_cast<size_t>(RangeOf(order.fat, d).rangeCount) + chains.counts[d]);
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

// The visits first..end-1: sections built in memory on the worker threads,
// as many ahead as the limits allow, and written in the visiting order; a
// directory too large for that is read and written on this thread in its
// turn.
void WriteVisits(const LoopInputs& inputs, const PassResult& pass, const SectionWay& way, const Visits& visits,
                 size_t first, size_t end, const ChainGroup& group) {
  const size_t budget = limits.sectionsBytes * (way.outputs.list.size() > 1 ? kSectionsAheadFactorWithRenditions : 1);
  ReadAhead ahead{budget, [&](size_t job) {
                    return visits.inMemory[first + job]
                               ? visits.bound[first + job] * kSectionBytesPerRecord * OutputsWeight(way.outputs)
                               : 0;
                  }};
  ReadPartsInOrder<SectionPiece>(
      end - first, ahead,
      [&](size_t job, SectionPiece& built) {
        const unsigned dir = visits.dirs[first + job];
        if (!visits.inMemory[first + job]) return;
        DirRecords records = RangeOf(inputs.visits.fat, dir);
        records.chainRead = &group.records[dir];
        records.chainStores = &group.parts;
        BuildSectionInMemory(way, records, built);
      },
      [&](size_t job, SectionPiece& built) {
        const unsigned dir = visits.dirs[first + job];
        SectionWriter writer{
            way.outputs, {dir, &inputs.names[dir], &pass.DirStats[dir], &pass.NewDirStats[dir]}, &inputs.written};
        if (visits.inMemory[first + job]) {
          WritePiece(writer, built);
        } else {
          const std::vector<uint32_t> chain = ChainRecordsOf(pass.Chains, dir);
          DirRecords records = RangeOf(inputs.visits.fat, dir);
          records.chainToRead = &chain;
          WriteLargeDirectory(way, records, writer);
        }
        EndSection(writer);
      });
}

}  // namespace

void SetLoopLimitsForTests(const LoopLimits& testLimits) { limits = testLimits; }

void OpenFildirForLoop(SharedFile& fildir, const Text& path, int32_t retries, uint32_t retryDelay) {
  fildir.name = path;
  const bool opened = OpenShared(fildir, kFildirRecordSize, kReadDenyNone, retries, retryDelay);
  if (opened) return;
  {
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine("FILDIR is very heavily accessed or locked!");
    ConsoleLine();
    ConsoleLine("Terminating QZ-VESKA.");
    ConsoleLine("Please re-run QZ-VESKA when FILDIR is less busy.");
  }
  ReportFileCause("cannot open FILDIR", fildir.name, OpenCause(fildir.name, kReadDenyNone));
  EndProgram(1);
}

// Visits are taken in groups: the group's chain records read in one sweep,
// then its directories written.
void RunDirectoryLoop(const LoopInputs& inputs, PassResult& pass, Outputs& outputs) {
  IndexChainTail(inputs.fildir, inputs.rules, pass.Chains);
  const Visits visits = VisitsOf(inputs.visits, pass.Chains);
  const SectionWay way{inputs.rules, inputs.sorted, inputs.fildir, outputs};
  ChainGroup group;
  for (size_t next = 0; next < visits.dirs.size();) {
    const size_t first = next;
    ReadChainGroup(inputs.rules, inputs.fildir, NextGroup(visits, next, pass.Chains), pass.Chains, group);
    WriteVisits(inputs, pass, way, visits, first, next, group);
  }
}
