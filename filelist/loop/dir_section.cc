/*
 * Renders a whole directory into one piece: unsorted, batch by batch as records are taken; sorted,
 * from copies kept until the name order is known.
 */
#include "filelist/loop/dir_section.h"

#include "filelist/board/sorted_list.h"

namespace {

void BuildSorted(const SectionWay& way, const DirRecords& records, SectionPiece& piece) {
  SortedList list;
  KeptRecords kept;
  // Sized for every record being listed; the listing test may pass fewer.
  ReserveKept(kept, static_cast<size_t>(records.rangeCount + records.ChainCount()));
  TakeAllListedRecords(way.rules, way.fildir, records, [&](const ListedRecord* taken, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      // InsertSorted and Keep run in step, so a position in the list is also the index of the kept
      // copy.
      InsertSorted(list, taken[i].name, taken[i].number);
      Keep(kept, taken[i]);
    }
  });
  const size_t count = SortedCount(list);
  if (count == 0) return;
  OrderSortedList(list);
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = SortedPosition(list, i);
  RenderKeptInOrder(way.outputs, kept, order.data(), count, piece);
}

}  // namespace

void BuildSectionInMemory(const SectionWay& way, const DirRecords& records, SectionPiece& piece) {
  try {
    if (way.sorted) return BuildSorted(way, records, piece);
    TakeAllListedRecords(way.rules, way.fildir, records, [&](const ListedRecord* taken, size_t count) {
      RenderRecords(way.outputs, taken, count, piece);
    });
  } catch (...) {
    // Unsorted, the batches rendered before the failure remain in the piece.
    piece.failure = std::current_exception();
  }
}
