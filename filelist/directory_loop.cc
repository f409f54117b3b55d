#include "filelist/directory_loop.h"

#include <algorithm>

#include "filelist/chain_index.h"
#include "filelist/chain_lines.h"
#include "filelist/dir_section.h"
#include "filelist/large_dir.h"
#include "filelist/run_state.h"
#include "filelist/section_writer.h"
#include "filelist/work_pool.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

LoopLimits limits;

// The directory at position p, or -1 when the loop passes it over: excluded
// by the settings, or a negative FATstart (then its chain is not read either).
int VisitedDirAt(const RunState& run, int position) {
  const unsigned dir = (*run.Order)[static_cast<size_t>(position)];
  if (run.Config.DirExcluded[dir] != 0) return -1;
  if (FatEntryOf(*run.Fat, dir).start < 0) return -1;
  return static_cast<int>(dir);
}

// A section built in memory, written in its turn: the console's "." and the
// text; a read that failed while it was built ends the run after what came
// before it.
void WriteDirSection(RunState& run, unsigned dir, DirSection& section) {
  if (section.listed) NoteSectionWritten(run, dir);
  if (!section.text.empty()) WriteBytes(run.Filelist, section.text.data(), section.text.size());
  if (section.failure) std::rethrow_exception(section.failure);
}

// The next visits whose in-memory sections' chain lines fit the budget
// together; sets next behind them and returns their directories, each
// named once. A directory too large for a section in memory reads its own
// chain and takes no room here.
std::vector<unsigned> NextGroup(const std::vector<unsigned>& visits, const std::vector<bool>& inMemory, size_t& next,
                                const ChainIndex& chains) {
  std::vector<unsigned> group;
  size_t bytes = 0;
  for (; next < visits.size(); ++next) {
    const unsigned dir = visits[next];
    if (!inMemory[next] || std::find(group.begin(), group.end(), dir) != group.end()) continue;
    const size_t more = ChainLinesBytes(chains, dir);
    if (!group.empty() && bytes + more > limits.chainLinesBytes) break;
    group.push_back(dir);
    bytes += more;
  }
  return group;
}

// The visits first..end-1: sections built in memory on the worker threads,
// as many ahead as the limits allow, and written in the visiting order; a
// directory too large for that is read and written on this thread in its
// turn.
void WriteVisits(RunState& run, const std::vector<unsigned>& visits, const std::vector<size_t>& bound,
                 const std::vector<bool>& inMemory, size_t first, size_t end, const ChainLines& chainLines) {
  std::vector<DirSection> sections(end - first);
  OrderedJobs jobs;
  jobs.count = end - first;
  jobs.make = [&](size_t job) {
    const unsigned dir = visits[first + job];
    if (inMemory[first + job])
      BuildDirSection(run, run.Fildir, dir, chainLines, sections[job]);
  };
  jobs.use = [&](size_t job) {
    if (!inMemory[first + job])
      return WriteLargeDirectory(run, visits[first + job], ChainRecordsOf(run.Chains, visits[first + job]));
    DirSection section = std::move(sections[job]);
    WriteDirSection(run, visits[first + job], section);
  };
  jobs.cost = [&](size_t job) { return inMemory[first + job] ? bound[first + job] * kSectionBytesPerRecord : 0; };
  jobs.budget = limits.sectionsBytes;
  RunOrderedJobs(jobs);
}

}  // namespace

void SetLoopLimitsForTests(const LoopLimits& testLimits) { limits = testLimits; }

void OpenFildirForLoop(RunState& run) {
  run.Fildir.name = run.DataPath + "FILDIR";
  bool opened = false;
  OpenShared(run.Fildir, kFildirRecordSize, opened, kReadDenyNone, run.Config.Retries, run.Config.RetryDelay);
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
void RunDirectoryLoop(RunState& run) {
  IndexChainTail(run.Fildir, run.WantedChains, run.Rules, run.Chains);
  std::vector<unsigned> visits;
  std::vector<size_t> bound;
  std::vector<bool> inMemory;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const int dir = VisitedDirAt(run, p);
    if (dir < 0) continue;
    visits.push_back(static_cast<unsigned>(dir));
    bound.push_back(SectionRecordBound(run, visits.back()));
    inMemory.push_back(bound.back() <= limits.sectionRecords);
  }
  ChainLines chainLines;
  for (size_t next = 0; next < visits.size();) {
    const size_t first = next;
    ReadChainLines(run, run.Fildir, NextGroup(visits, inMemory, next, run.Chains), run.Chains, chainLines);
    WriteVisits(run, visits, bound, inMemory, first, next, chainLines);
  }
}
