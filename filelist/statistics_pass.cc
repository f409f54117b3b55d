/*
 * Produces the top part of the FILELIST: head lines first, then figures gathered by reading FILDIR
 * once. RunStatisticsPass splits the blocks into jobs, and each job fills a PassTally of its own
 * through CountBlocks and ExamineRecord, reading the run without changing it. AddTally then folds
 * the tallies into the run one after the other, so the shared counters need no lock. The summary
 * and the totals read those counters and must therefore come after the pass.
 */
#include "filelist/statistics_pass.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "filelist/chain_index.h"
#include "filelist/listing_head.h"
#include "filelist/run_state.h"
#include "filelist/work_pool.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/open_cause.h"
#include "shared/fildir_record.h"
#include "shared/program_exit.h"

namespace {

// With 201 records of 256 bytes this is 51,456 bytes; a block holds whole records only, so a
// record's number follows from its block and its place in it.
constexpr size_t kPassBlockBytes = kPassBlockRecords * kFildirRecordSize;

void WriteLines(RunState& run, const std::vector<Text>& lines) {
  for (const Text& line : lines) WriteTextLine(run.Filelist, line);
}

[[noreturn]] void StopFildirBusy(bool extended, const std::string& fildir) {
  {
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine(extended ? "FILDIR is very heavily accessed or locked at the moment!"
                         : "FILDIR is very heavily accessed at the moment!");
    ConsoleLine();
    ConsoleLine("Terminating QZ-VESKA.");
    ConsoleLine("Please re-run QZ-VESKA when FILDIR is less busy.");
  }
  ReportFileCause("cannot open FILDIR", fildir, OpenCause(fildir, kReadDenyNone));
  EndProgram(1);
}

// Positions 0 to HighestDir, both included, go through Order, which gives the directory to print
// there. Directories without files and excluded ones are skipped, so sums covers the printed lines
// alone, while the totals lines take ListingTotals from the pass.
void WriteSummaryAndTotals(RunState& run, bool extended) {
  int listed = 0;
  Counters sums;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const unsigned dir = (*run.Order)[static_cast<size_t>(p)];
    const Counters& stats = run.DirStats[dir];
    if (stats.Files <= 0 || run.Config.DirExcluded[dir] != 0) continue;
    WriteTextLine(run.Filelist, SummaryDirLine(extended, (*run.Names)[dir], stats));
    sums.Files += stats.Files;
    sums.K += stats.K;
    sums.Downloads += stats.Downloads;
    ++listed;
  }
  WriteLines(run, SummaryEndLines(extended, listed, sums));
  WriteLines(run, TotalsLines(extended, run.BbsName, run.HighestDir, run.ListingTotals));
}

void WriteHead(RunState& run, bool extended) {
  const LocalDateTime now = ClockNow();
  WriteLines(run, extended ? ExtendedHeadLines(run.BbsName, now) : PlainHeadLines(run.BbsName, now));
  RunStatisticsPass(run);
  WriteSummaryAndTotals(run, extended);
}

}  // namespace

namespace {

// Blocks read by one job of the pass (about 1 MB).
constexpr size_t kBlocksPerJob = 20;

// What one job of the pass found in its blocks.
struct PassTally {
  Counters totals;
  DirStatsTable dirStats{};
  FilelistEntryList entries;
  std::vector<std::pair<uint32_t, uint16_t>> chainRecords;  // number and directory
  int64_t records = 0;      // whole records examined
  size_t blocks = 0;        // blocks read, the short last one included
  bool endReached = false;  // a block came short: the pass ends there
};

void ExamineRecord(const RunState& run, const unsigned char* raw, int64_t recordNumber, PassTally& tally) {
  const FildirRecord record = ReadFildirRecordWithoutTexts(raw);
  const bool listed = CountRecord(record, run.Rules, tally.totals, tally.dirStats);
  ++tally.records;
  if (const int dir = ChainDirOf(record, recordNumber, run.WantedChains, listed); dir >= 0)
    tally.chainRecords.emplace_back(static_cast<uint32_t>(recordNumber), static_cast<uint16_t>(dir));
  if (run.Config.UpdateFilelistEntries == 0 || record.FileName.empty()) return;
  FilelistEntryList& entries = tally.entries;
  // A job may keep a full 20 of its own: tallies are merged in file order, so the first 20 of the
  // whole file are certain to be among those kept.
  if (entries.Count >= kMaxFilelistEntries) return;  // the first 20 are kept
  if (NamePartView(record.FileName) != run.FilelistBaseName) return;
  entries.Records[entries.Count] = static_cast<int32_t>(recordNumber);
  ++entries.Count;
}

// Reads blocks first..end-1 in one read and counts their whole records.
void CountBlocks(const RunState& run, SharedFile& fildir, size_t first, size_t end, PassTally& tally) {
  // Kept per thread, so later jobs on the same worker reuse the memory instead of allocating about
  // 1 MB again.
  thread_local std::vector<unsigned char> buffer;
  buffer.resize((end - first) * kPassBlockBytes);
  const size_t got = ReadBytesAt(fildir, static_cast<int64_t>(first * kPassBlockBytes), buffer.data(), buffer.size());
  for (size_t block = first; block < end && !tally.endReached; ++block) {
    const size_t at = (block - first) * kPassBlockBytes;
    // Testing got > at keeps the unsigned subtraction from wrapping when the read ended before
    // this block. With 100,000 bytes read, the job's first block has 51,456 and its second 48,544:
    // 189 whole records are counted there, 160 bytes are left over, and the short block sets
    // endReached.
    const size_t inBlock = got > at ? std::min(got - at, kPassBlockBytes) : 0;
    ++tally.blocks;
    // An incomplete record at the end of FILDIR is left out.
    for (size_t i = 0; i + kFildirRecordSize <= inBlock; i += kFildirRecordSize)
      ExamineRecord(run, buffer.data() + at + i,
                    static_cast<int64_t>(block * kPassBlockRecords + i / kFildirRecordSize), tally);
    tally.endReached = inBlock < kPassBlockBytes;
  }
}

void AddTally(RunState& run, const PassTally& tally) {
  run.ListingTotals.Files += tally.totals.Files;
  run.ListingTotals.K += tally.totals.K;
  run.ListingTotals.Downloads += tally.totals.Downloads;
  for (size_t dir = 0; dir < kDirStatsEntries; ++dir) {
    run.DirStats[dir].Files += tally.dirStats[dir].Files;
    run.DirStats[dir].K += tally.dirStats[dir].K;
    run.DirStats[dir].Downloads += tally.dirStats[dir].Downloads;
  }
  for (const auto& [number, dir] : tally.chainRecords) AddChainRecord(run.Chains, number, dir);
  run.Chains.recordsLookedAt += tally.records;
  FilelistEntryList& entries = run.FilelistEntries;
  for (uint8_t i = 0; i < tally.entries.Count && entries.Count < kMaxFilelistEntries; ++i)
    entries.Records[entries.Count++] = tally.entries.Records[i];
}

}  // namespace

// The blocks are counted by jobs side by side; their tallies are added and
// their ".." written in file order, up to the first block that came short.
// The chain records the directory loop will take are noted on the way.
void RunStatisticsPass(RunState& run) {
  run.DirStats = DirStatsTable{};
  // Set before the jobs start, because ExamineRecord reads it on the worker threads without a
  // lock.
  run.WantedChains = WantedChainStarts(run);
  run.Chains = ChainIndex{};
  SharedFile fildir(run.DataPath + "FILDIR");
  bool opened = false;
  OpenShared(fildir, 1, opened, kReadDenyNone, 10, 10);
  if (!opened) StopFildirBusy(run.Config.ExtendedAscii != 0, fildir.name);

  // Every block up to the size FILDIR has now, and at least one.
  const size_t size = static_cast<size_t>(FileSizeBytes(fildir));
  // Rounds up, so 51,457 bytes give 2 blocks; an empty FILDIR still gets 1, which comes short at
  // once.
  const size_t blocks = std::max<size_t>(1, (size + kPassBlockBytes - 1) / kPassBlockBytes);
  std::vector<std::unique_ptr<PassTally>> tallies((blocks + kBlocksPerJob - 1) / kBlocksPerJob);
  bool ended = false;
  OrderedJobs jobs;
  jobs.count = tallies.size();
  // May run a second time for a job whose worker ran out of memory; the fresh tally and the
  // untouched run mean that nothing is counted twice.
  jobs.make = [&](size_t job) {
    auto tally = std::make_unique<PassTally>();
    CountBlocks(run, fildir, job * kBlocksPerJob, std::min(blocks, (job + 1) * kBlocksPerJob), *tally);
    tallies[job] = std::move(tally);
  };
  // Moving the tally out frees it when this call returns, also for jobs behind the end, whose
  // records and dots are dropped.
  jobs.use = [&](size_t job) {
    const std::unique_ptr<PassTally> tally = std::move(tallies[job]);
    if (ended) return;
    ConsoleWrite(std::string(2 * tally->blocks, '.'));
    AddTally(run, *tally);
    ended = tally->endReached;
  };
  jobs.cost = [](size_t) { return sizeof(PassTally); };
  jobs.budget = 256 * sizeof(PassTally);
  RunOrderedJobs(jobs);
  CloseFile(fildir);
}

void WritePlainHead(RunState& run) { WriteHead(run, false); }
void WriteExtendedHead(RunState& run) { WriteHead(run, true); }
