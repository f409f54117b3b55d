#include "filelist/large_dir.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "filelist/dir_section.h"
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

// The directory's pieces: the range's, then the chain's, kRecordsPerPiece
// records each (the last of each part fewer).
struct PieceSpans {
  int64_t rangeFirst = 0, rangeCount = 0, chainCount = 0;

  int64_t RangePieces() const { return (rangeCount + kRecordsPerPiece - 1) / kRecordsPerPiece; }
  size_t Count() const {
    return static_cast<size_t>(RangePieces() + (chainCount + kRecordsPerPiece - 1) / kRecordsPerPiece);
  }
  PieceSpan Span(size_t piece) const {
    const int64_t p = static_cast<int64_t>(piece);
    if (p < RangePieces())
      return {false, rangeFirst + p * kRecordsPerPiece, std::min(kRecordsPerPiece, rangeCount - p * kRecordsPerPiece)};
    const int64_t first = (p - RangePieces()) * kRecordsPerPiece;
    return {true, first, std::min(kRecordsPerPiece, chainCount - first)};
  }
};

PieceSpans SpansOf(const RunState& run, unsigned dir, const std::vector<uint32_t>& chain) {
  const FatEntry fat = FatEntryOf(*run.Fat, dir);
  PieceSpans spans;
  spans.rangeFirst = fat.start;
  spans.rangeCount = fat.start <= fat.finish ? int64_t{fat.finish} - fat.start + 1 : 0;
  spans.chainCount = static_cast<int64_t>(chain.size());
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
    if (!span.chain) return ForEachListedRangeRecord(run.Rules, fildir, span.first, span.first + span.count - 1, take);
    const uint32_t* numbers = chain.data() + span.first;
    piece.chainEnded = !ForEachListedRecord(fildir, numbers, static_cast<size_t>(span.count), PastTheEnd::EndsList,
                                            [&](size_t i, const uint8_t* raw) {
                                              const FildirRecord record = ReadFildirRecordWithoutTexts(raw);
                                              if (PassesChainTest(record, dir, run.Rules))
                                                take(numbers[i], record, raw);
                                            });
  } catch (...) {
    piece.failure = std::current_exception();
  }
}

}  // namespace

void WriteLargeDirectory(RunState& run, unsigned dir, const std::vector<uint32_t>& chain) {
  const bool sorted = run.Config.Sorted != 0;
  const PieceSpans spans = SpansOf(run, dir, chain);
  std::vector<std::unique_ptr<Piece>> pieces(spans.Count());
  SortedList list;
  bool chainEnded = false;
  run.SectionPending = true;
  OrderedJobs jobs;
  jobs.count = pieces.size();
  jobs.make = [&](size_t p) {
    auto piece = std::make_unique<Piece>();
    BuildPiece(run, run.Fildir, dir, chain, spans.Span(p), *piece);
    pieces[p] = std::move(piece);
  };
  jobs.use = [&](size_t p) {
    const Piece piece = std::move(*pieces[p]);
    pieces[p].reset();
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
