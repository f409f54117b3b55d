#include "filelist/large_dir.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/section_writer.h"
#include "filelist/selection.h"
#include "filelist/sorted_list.h"
#include "filelist/work_pool.h"

namespace {

// Records of the range, or numbers of the chain, one piece takes.
constexpr int64_t kRecordsPerPiece = 4096;

// A stretch of the directory's records: part of the range, or part of the
// indexed chain.
struct PieceSpan {
  bool chain = false;
  int64_t first = 0;  // a record number in the range; an index into the chain
  int64_t count = 0;
};

// What one piece found: unsorted, its lines; sorted, names and numbers.
struct Piece {
  Text lines;
  std::vector<std::pair<Text, uint32_t>> kept;
  bool chainEnded = false;     // FILDIR ended inside the chain
  std::exception_ptr failure;  // a read failed after what the piece holds
};

std::vector<PieceSpan> SpansOf(const RunState& run, unsigned dir, const std::vector<uint32_t>& chain) {
  std::vector<PieceSpan> spans;
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  for (int64_t first = fat.start; fat.start <= fat.finish && first <= fat.finish; first += kRecordsPerPiece)
    spans.push_back({false, first, std::min<int64_t>(kRecordsPerPiece, int64_t{fat.finish} - first + 1)});
  const int64_t chainCount = static_cast<int64_t>(chain.size());
  for (int64_t first = 0; first < chainCount; first += kRecordsPerPiece)
    spans.push_back({true, first, std::min(kRecordsPerPiece, chainCount - first)});
  return spans;
}

void BuildPiece(const RunState& run, SharedFile& fildir, unsigned dir, const std::vector<uint32_t>& chain,
                const PieceSpan& span, Piece& piece) {
  const bool sorted = run.Config.Sorted != 0;
  auto take = [&](int64_t number, const FildirRecord& record, const uint8_t* raw) {
    if (sorted) {
      piece.kept.emplace_back(record.FileName, static_cast<uint32_t>(number));
      return;
    }
    AppendFileLineOfRaw(raw, run.Rules.PublicConf, piece.lines);
    piece.lines.append("\r\n", 2);
  };
  try {
    if (!span.chain) {
      ForEachRecordInRange(fildir, span.first, span.first + span.count - 1, [&](int64_t number, const uint8_t* raw) {
        const FildirRecord record = ReadSelectionFields(raw);
        if (PassesListingTest(record, run.Rules)) take(number, record, raw);
      });
      return;
    }
    const uint32_t* numbers = chain.data() + span.first;
    piece.chainEnded = !ForEachListedRecord(fildir, numbers, static_cast<size_t>(span.count), PastTheEnd::EndsList,
                                            [&](size_t i, const uint8_t* raw) {
                                              const FildirRecord record = ReadSelectionFields(raw);
                                              if (record.DirNumber == dir && PassesListingTest(record, run.Rules))
                                                take(numbers[i], record, raw);
                                            });
  } catch (...) {
    piece.failure = std::current_exception();
  }
}

}  // namespace

void WriteLargeDirectory(RunState& run, unsigned dir, const std::vector<uint32_t>& chain) {
  const bool sorted = run.Config.Sorted != 0;
  const std::vector<PieceSpan> spans = SpansOf(run, dir, chain);
  std::vector<Piece> pieces(spans.size());
  SortedList list;
  bool chainEnded = false;
  run.SectionPending = true;
  OrderedJobs jobs;
  jobs.count = spans.size();
  jobs.make = [&](size_t p) { BuildPiece(run, run.Fildir, dir, chain, spans[p], pieces[p]); };
  jobs.use = [&](size_t p) {
    Piece piece = std::move(pieces[p]);
    if (chainEnded) return;  // the chain ended at the end of FILDIR
    chainEnded = piece.chainEnded;
    for (const auto& [name, number] : piece.kept) InsertSorted(list, name, number);
    if (!piece.lines.empty()) WriteUnsortedBlock(run, dir, piece.lines);
    if (piece.failure) std::rethrow_exception(piece.failure);
  };
  jobs.cost = [](size_t) { return size_t{1}; };
  jobs.budget = 32;  // pieces read and not yet taken (about 10 MB)
  RunOrderedJobs(jobs);
  if (sorted && SortedCount(list) > 0) WriteSortedSection(run, dir, list);
}
