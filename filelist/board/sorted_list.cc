#include "filelist/board/sorted_list.h"

#include <algorithm>

namespace {

using Key = unsigned __int128;

// A key compares as the names do byte by byte: the name's 12 bytes
// zero-padded, most significant first, then its length (so that a name
// comes before every longer name it begins), then in the lowest 24 bits the
// reversed visiting position (equal names, the one visited last first).
constexpr uint32_t kPositionsInKey = 1u << 24;
constexpr Key kPositionBits = kPositionsInKey - 1;

Key NameKey(std::string_view name) {
  const size_t length = std::min(name.size(), kFileNameCapacity);
  uint8_t padded[kFileNameCapacity] = {};
  std::copy_n(name.data(), length, padded);
  Key key = 0;
  for (uint8_t byte : padded) key = key << 8 | byte;
  key = key << 8 | length;
  return key << 24;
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
  if (position < kPositionsInKey) key |= kPositionBits - position;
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
    const Key nameA = keys[a] >> 24, nameB = keys[b] >> 24;
    return nameA != nameB ? nameA < nameB : a > b;
  });
}

size_t SortedCount(const SortedList& list) { return list.keys.size(); }

uint32_t SortedPosition(const SortedList& list, size_t i) {
  if (!list.order.empty()) return list.order[i];
  return static_cast<uint32_t>(kPositionBits - (list.keys[i] & kPositionBits));
}

uint32_t SortedRecordNumber(const SortedList& list, size_t i) { return list.recordNumbers[SortedPosition(list, i)]; }
