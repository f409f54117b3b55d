/*
 * Reads FILDIR from start to end and builds the run's statistics from it. RunStatisticsPass opens
 * the file and splits it into jobs of consecutive blocks; each job reads its stretch in
 * CountBlocks, which passes whole records to ExamineRecord and fills a tally of its own. AddTally
 * merges the tallies in file order, so the jobs share no counters and the record lists come out
 * ascending. The jobs do share the chain starts, which are therefore set before any job runs.
 */
#include "filelist/board/statistics_pass.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "filelist/board/file_dates.h"
#include "filelist/work/limits.h"
#include "filelist/work/ordered_reads.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fildir_record.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

constexpr size_t kPassBlockBytes = kPassBlockRecords * kFildirRecordSize;

[[noreturn]] void StopFildirBusy(bool extended, const std::string& fildir) {
  {
    // The inner braces end the alert's life before the cause is reported.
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

// What one job of the pass found in its blocks.
struct PassTally {
  Counters totals;
  DirStatsTable dirStats{};
  DirStatsTable newDirStats{};
  FilelistEntryList entries;
  std::vector<std::pair<uint32_t, uint16_t>> chainRecords;  // number and directory
  int64_t records = 0;                                      // whole records examined
  size_t blocks = 0;                                        // blocks read, the short last one included
  bool endReached = false;                                  // a block came short: the pass ends there
};

void ExamineRecord(const PassInputs& inputs, const ChainStarts& starts, const unsigned char* raw, int64_t recordNumber,
                   PassTally& tally) {
  const FildirRecord record = ReadFildirRecordWithoutTexts(raw);
  const bool listed = CountRecord(record, inputs.rules, tally.totals, tally.dirStats);
  // CountRecord also returns true for a DirNumber above 255, so the bound is tested here before
  // the table is indexed.
  if (listed && inputs.countNewFiles && record.DirNumber < kDirStatsEntries && IsNewFile(record, inputs.newCutOff))
    tally.newDirStats[record.DirNumber] += {1, SizeInK(record.FileSize), record.Downloads};
  ++tally.records;
  if (const int dir = ChainDirOf(record, recordNumber, starts, listed); dir >= 0)
    tally.chainRecords.emplace_back(static_cast<uint32_t>(recordNumber), static_cast<uint16_t>(dir));
  // Own entries are looked for whether or not the record is listed, so this must not come to
  // depend on listed.
  if (!inputs.findOwnEntries || record.FileName.empty()) return;
  FilelistEntryList& entries = tally.entries;
  if (entries.Count >= kMaxFilelistEntries) return;  // the first 20 are kept
  if (NamePartView(record.FileName) != inputs.filelistBaseName) return;
  entries.Records[entries.Count] = static_cast<int32_t>(recordNumber);
  ++entries.Count;
}

// Reads blocks first..end-1 in one read and counts their whole records.
void CountBlocks(const PassInputs& inputs, const ChainStarts& starts, const SharedFile& fildir, size_t first,
                 size_t end, PassTally& tally) {
  // Reused by later jobs on the same thread. Beyond got it may hold bytes of an earlier job, which
  // is why the loop goes by got and not by the buffer's size.
  thread_local std::vector<unsigned char> buffer;
  buffer.resize((end - first) * kPassBlockBytes);
  const size_t got = ReadBytesAt(fildir, static_cast<int64_t>(first * kPassBlockBytes), buffer.data(), buffer.size());
  for (size_t block = first; block < end && !tally.endReached; ++block) {
    const size_t at = (block - first) * kPassBlockBytes;
    // The bytes read for this block, 0 when the read ended before it. If got is 60000 for two
    // blocks, the second has 8544: 33 whole records, with 96 bytes left over.
    const size_t inBlock = got > at ? std::min(got - at, kPassBlockBytes) : 0;
    ++tally.blocks;
    // An incomplete record at the end of FILDIR is left out.
    for (size_t i = 0; i + kFildirRecordSize <= inBlock; i += kFildirRecordSize)
      ExamineRecord(inputs, starts, buffer.data() + at + i,
                    static_cast<int64_t>(block * kPassBlockRecords + i / kFildirRecordSize), tally);
    // Set after the block's records are examined, so a short block still counts what it holds.
    tally.endReached = inBlock < kPassBlockBytes;
  }
}

void AddTally(const PassTally& tally, PassResult& result) {
  result.ListingTotals += tally.totals;
  for (size_t dir = 0; dir < kDirStatsEntries; ++dir) {
    result.DirStats[dir] += tally.dirStats[dir];
    result.NewDirStats[dir] += tally.newDirStats[dir];
  }
  for (const auto& [number, dir] : tally.chainRecords) AddChainRecord(result.Chains, number, dir);
  result.Chains.recordsLookedAt += tally.records;
  FilelistEntryList& entries = result.FilelistEntries;
  // With 15 held and 12 in the tally, the first 5 are taken. A job's own limit of 20 loses
  // nothing, as no job can supply more than 20 of the first 20.
  for (uint8_t i = 0; i < tally.entries.Count && entries.Count < kMaxFilelistEntries; ++i)
    entries.Records[entries.Count++] = tally.entries.Records[i];
}

}  // namespace

// The blocks are counted by jobs side by side; their tallies are added and
// their ".." written in file order, up to the first block that came short.
PassResult RunStatisticsPass(const PassInputs& inputs) {
  PassResult result;
  result.Chains.starts = WantedChainStarts(inputs.visits);
  SharedFile fildir(inputs.fildirPath);
  const bool opened = OpenShared(fildir, 1, kReadDenyNone, 10, 10);
  if (!opened) StopFildirBusy(inputs.extendedLayout, fildir.name);

  // Every block up to the size FILDIR has now, and at least one.
  const size_t size = static_cast<size_t>(FileSizeBytes(fildir));
  // Rounded up, so one byte over a full block makes two; an empty FILDIR still gets one block, and
  // with it one "..".
  const size_t blocks = std::max<size_t>(1, (size + kPassBlockBytes - 1) / kPassBlockBytes);
  // The number of jobs is rounded up in the same way, and the min below keeps the last one from
  // running past the final block.
  ReadPartsInOrder<PassTally>((blocks + kPassBlocksPerJob - 1) / kPassBlocksPerJob, kPassTalliesAhead,
                              [&](size_t job, PassTally& tally) {
                                CountBlocks(inputs, result.Chains.starts, fildir, job * kPassBlocksPerJob,
                                            std::min(blocks, (job + 1) * kPassBlocksPerJob), tally);
                              },
                              [&](size_t, PassTally& tally) {
                                ConsoleWrite(std::string(2 * tally.blocks, '.'));
                                AddTally(tally, result);
                              });
  CloseFile(fildir);
  return result;
}
