#include "filelist/board/sorted_list.h"

#include <algorithm>

namespace {

using Key = SortKey;

// A key compares as the names do byte by byte: the name's 12 bytes
// zero-padded, most significant first (8 in the high half, 4 at the top of
// the low one), then its length (so that a name comes before every longer
// name it begins), then in the lowest 24 bits the reversed visiting
// position (equal names, the one visited last first).
constexpr uint32_t kPositionsInKey = 1u << 24;
constexpr uint64_t kPositionBits = kPositionsInKey - 1;
static_assert(kFileNameCapacity == 12, "the key holds a 12-byte name");

Key NameKey(std::string_view name) {
  const size_t length = std::min(name.size(), kFileNameCapacity);
  uint8_t padded[kFileNameCapacity] = {};
  std::copy_n(name.data(), length, padded);
  Key key;
  for (size_t i = 0; i < 8; ++i) key.high = key.high << 8 | padded[i];
  for (size_t i = 8; i < kFileNameCapacity; ++i) key.low = key.low << 8 | padded[i];
  key.low = (key.low << 8 | length) << 24;
  return key;
}

// The key without the visiting position: the name and its length.
Key NamePart(Key key) {
  key.low &= ~kPositionBits;
  return key;
}

}  // namespace

void NewSortedList(SortedList& list) {
  list.keys.clear();
  list.recordNumbers.clear();
  list.order.clear();
}

void InsertSorted(SortedList& list, const FildirRecord& record, int64_t recordNumber) {
  InsertSorted(list, std::string_view(record.FileName), recordNumber);
}

void InsertSorted(SortedList& list, std::string_view fileName, int64_t recordNumber) {
  const size_t position = list.keys.size();
  Key key = NameKey(fileName);
  if (position < kPositionsInKey) key.low |= kPositionBits - position;
  list.keys.push_back(key);
  list.recordNumbers.push_back(static_cast<uint32_t>(recordNumber));
}

void OrderSortedList(SortedList& list) {
  const size_t count = list.keys.size();
  list.order.clear();
  if (count <= kPositionsInKey) return std::sort(list.keys.begin(), list.keys.end());
  // Too many for the position bits: positions sorted by name, equal names
  // the one visited last first.
  list.order.resize(count);
  for (size_t p = 0; p < count; ++p) list.order[p] = static_cast<uint32_t>(p);
  const std::vector<Key>& keys = list.keys;
  std::sort(list.order.begin(), list.order.end(), [&](uint32_t a, uint32_t b) {
    const Key nameA = NamePart(keys[a]), nameB = NamePart(keys[b]);
    return nameA != nameB ? nameA < nameB : a > b;
  });
}

size_t SortedCount(const SortedList& list) { return list.keys.size(); }

uint32_t SortedPosition(const SortedList& list, size_t i) {
  if (!list.order.empty()) return list.order[i];
  return static_cast<uint32_t>(kPositionBits - (list.keys[i].low & kPositionBits));
}

uint32_t SortedRecordNumber(const SortedList& list, size_t i) { return list.recordNumbers[SortedPosition(list, i)]; }
