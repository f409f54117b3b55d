/*
 * Writes the section of one directory straight from FILDIR, without holding all its rendered
 * records. Worker threads read spans of the directory and the results are taken in file order.
 * Unsorted, each span arrives rendered and goes to the writer at once; sorted, the first reading
 * gathers names and record numbers in a list, and a second reading fetches the records batch by
 * batch in list order. An exception on a worker travels inside its piece and is thrown again by
 * WritePiece.
 */
#include "filelist/loop/large_dir.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "filelist/board/fildir_blocks.h"
#include "filelist/work/limits.h"
#include "filelist/work/ordered_reads.h"

namespace {

// What one piece found: unsorted, its rendition; sorted, names and numbers.
struct LargePiece {
  // Stays without texts in a sorted run, where it serves to carry a failure to WritePiece.
  SectionPiece section;
  std::vector<std::pair<Text, uint32_t>> kept;
  bool endReached = false;  // FILDIR ended inside the chain
};

void ReadPiece(const SectionWay& way, const DirRecords& records, size_t p, LargePiece& piece) {
  try {
    const RecordBlockTaker take = [&](const ListedRecord* taken, size_t count) {
      if (!way.sorted) return RenderRecords(way.outputs, taken, count, piece.section);
      for (size_t i = 0; i < count; ++i) piece.kept.emplace_back(taken[i].name, taken[i].number);
    };
    piece.endReached = !TakeListedRecords(way.rules, way.fildir, records, SpanAt(records, kRecordsPerPiece, p), take);
  } catch (...) {
    piece.section.failure = std::current_exception();
  }
}

// A batch of the sorted list, places first..first+count-1: its records are
// read in file order (neighbours together), then rendered in name order.
// A failed read leaves the batch empty, the section still started.
void BuildBatch(const SectionWay& way, const SortedList& list, size_t first, size_t count, SectionPiece& piece) {
  // Set before the read can throw, so that WritePiece still starts the section before it throws
  // the failure again.
  piece.listed = true;
  try {
    // Record number and place as one number, so that sorting them is quick.
    std::vector<uint64_t> toRead(count);
    // Record 7 at place 2 becomes 7 * 2^32 + 2: sorting goes by record number, and the place comes
    // back out of the low half.
    for (size_t i = 0; i < count; ++i) toRead[i] = static_cast<uint64_t>(SortedRecordNumber(list, first + i)) << 32 | i;
    std::sort(toRead.begin(), toRead.end());
    std::vector<uint32_t> place(count), numbers(count), keptAt(count);
    for (size_t i = 0; i < count; ++i) {
      place[i] = static_cast<uint32_t>(toRead[i] & 0xFFFFFFFFu);
      numbers[i] = static_cast<uint32_t>(toRead[i] >> 32);
    }
    KeptRecords kept;
    ReserveKept(kept, count);
    ForEachListedRecord(way.fildir, numbers.data(), count, PastTheEnd::ShortRead,
                        [&](size_t index, const uint8_t* raw) {
                          // Each place notes where its record went: places 0, 1, 2 with numbers 9,
                          // 4, 7 are read as 4, 7, 9 and give keptAt 2, 0, 1.
                          keptAt[place[index]] = static_cast<uint32_t>(KeptCount(kept));
                          Keep(kept, ListedRecordOfRaw(raw, numbers[index]));
                        });
    RenderKeptInOrder(way.outputs, kept, keptAt.data(), count, piece);
  } catch (...) {
    piece.texts.clear();
    piece.sums = {};
    piece.failure = std::current_exception();
  }
}

}  // namespace

void WriteLargeDirectory(const SectionWay& way, const DirRecords& records, SectionWriter& writer) {
  SortedList list;
  ReadPartsInOrder<LargePiece>(
      SpanCount(records, kRecordsPerPiece), PartsAheadFor(way.outputs, kPiecesAhead),
      [&](size_t p, LargePiece& piece) { ReadPiece(way, records, p, piece); },
      [&](size_t, LargePiece& piece) {
        for (const auto& [name, number] : piece.kept) InsertSorted(list, name, number);
        WritePiece(writer, piece.section);
      });
  if (way.sorted && SortedCount(list) > 0) WriteSortedRecords(way, list, writer);
}

void WriteSortedRecords(const SectionWay& way, SortedList& list, SectionWriter& writer) {
  OrderSortedList(list);
  const size_t count = SortedCount(list);
  ReadPartsInOrder<SectionPiece>((count + kRecordsPerBatch - 1) / kRecordsPerBatch,
                                 PartsAheadFor(way.outputs, kBatchesAhead),
                                 [&](size_t b, SectionPiece& batch) {
                                   const size_t first = b * kRecordsPerBatch;
                                   BuildBatch(way, list, first, std::min(kRecordsPerBatch, count - first), batch);
                                 },
                                 [&](size_t, SectionPiece& batch) { WritePiece(writer, batch); });
  // An emptied vector keeps its capacity, so shrink_to_fit asks for the memory back.
  NewSortedList(list);
  list.keys.shrink_to_fit();
  list.recordNumbers.shrink_to_fit();
  list.order.shrink_to_fit();
}
