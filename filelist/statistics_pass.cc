#include "filelist/statistics_pass.h"

#include <vector>

#include "filelist/listing_head.h"
#include "filelist/run_state.h"
#include "shared/console.h"
#include "shared/fildir_record.h"
#include "shared/program_exit.h"

namespace {

constexpr size_t kPassBlockBytes = kPassBlockRecords * kFildirRecordSize;

void WriteLines(RunState& run, const std::vector<Text>& lines) {
  for (const Text& line : lines) WriteTextLine(run.Filelist, line);
}

[[noreturn]] void StopFildirBusy(bool extended) {
  ConsoleLine();
  ConsoleLine(extended ? "FILDIR is very heavily accessed or locked at the moment!"
                       : "FILDIR is very heavily accessed at the moment!");
  ConsoleLine();
  ConsoleLine("Terminating QZ-VESKA.");
  ConsoleLine("Please re-run QZ-VESKA when FILDIR is less busy.");
  EndProgram(1);
}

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

void ExamineRecord(RunState& run, const unsigned char* raw, int64_t recordNumber) {
  const FildirRecord record = ReadSelectionFields(raw);
  CountRecord(record, run.Rules, run.ListingTotals, run.DirStats);
  if (run.Config.UpdateFilelistEntries == 0 || record.FileName.empty()) return;
  FilelistEntryList& entries = run.FilelistEntries;
  if (entries.Count >= kMaxFilelistEntries) return;  // the first 20 are kept
  if (NamePartView(record.FileName) != run.FilelistBaseName) return;
  entries.Records[entries.Count] = static_cast<int32_t>(recordNumber);
  ++entries.Count;
}

void RunStatisticsPass(RunState& run) {
  run.DirStats = DirStatsTable{};
  SharedFile fildir(run.DataPath + "FILDIR");
  bool opened = false;
  OpenShared(fildir, 1, opened, kReadDenyNone, 10, 10);
  if (!opened) StopFildirBusy(run.Config.ExtendedAscii != 0);

  const int64_t size = FileSizeBytes(fildir);
  std::vector<unsigned char> buffer(kPassBlockBytes);
  int64_t offset = 0;
  int64_t recordNumber = 0;
  do {
    const size_t got = ReadBytesAt(fildir, offset, buffer.data(), buffer.size());
    offset += static_cast<int64_t>(got);
    ConsoleWrite("..");
    // An incomplete record at the end of FILDIR is left out.
    for (size_t i = 0; i + kFildirRecordSize <= got; i += kFildirRecordSize)
      ExamineRecord(run, buffer.data() + i, recordNumber++);
    if (got < buffer.size()) break;
  } while (offset < size);
  CloseFile(fildir);
}

void WritePlainHead(RunState& run) { WriteHead(run, false); }
void WriteExtendedHead(RunState& run) { WriteHead(run, true); }
