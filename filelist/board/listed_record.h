// A FILDIR record the listing takes, as the section sinks see it: its
// number and the fields a rendition shows, seen in the raw record read or
// in a kept copy. KeptRecords holds copies where the block read is gone
// before the records are rendered (sorted sections, chain records).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "filelist/work/limits.h"
#include "shared/fildir_record.h"
#include "shared/text.h"

struct ListedRecord {
  uint32_t number = 0;  // the FILDIR record number
  std::string_view name, description;
  uint8_t day = 0, month = 0, year = 0;  // FileDate as stored
  int32_t fileSize = 0;
  int32_t downloads = 0;
  int16_t confNumber = 0;
  uint16_t markWord = 0;
};

// The fields of a raw 256-byte record, seen in place: valid while raw is.
ListedRecord ListedRecordOfRaw(const uint8_t* raw, uint32_t number);
// The same seen in a record read whole (valid while it is; its number 0).
ListedRecord ListedRecordOf(const FildirRecord& record);

// Copies of listed records: fixed fields side by side, names and
// descriptions in one text.
struct KeptRecords {
  struct Copy {
    uint32_t number;
    uint32_t textStart;
    uint8_t nameLength, descriptionLength;
    uint8_t day, month, year;
    int32_t fileSize, downloads;
    int16_t confNumber;
    uint16_t markWord;
  };
  std::vector<Copy> copies;
  Text texts;
};

// Room one kept record takes at most, for sizing what is held.
constexpr size_t kKeptRecordBytes = sizeof(KeptRecords::Copy) + 12 + 40;

// Copies the fields a listed record and its kept copy share by name.
template <class To, class From>
void CopyFixedFields(To& to, const From& from) {
  to.day = from.day;
  to.month = from.month;
  to.year = from.year;
  to.fileSize = from.fileSize;
  to.downloads = from.downloads;
  to.confNumber = from.confNumber;
  to.markWord = from.markWord;
}

// A kept record among several stores: which store, and its place there.
struct KeptRef {
  uint32_t store;
  uint32_t index;
};

void Keep(KeptRecords& kept, const ListedRecord& record);
// Room for count more records with names and descriptions at their longest.
void ReserveKept(KeptRecords& kept, size_t count);
inline size_t KeptCount(const KeptRecords& kept) { return kept.copies.size(); }
// Valid while kept is not changed.
inline ListedRecord KeptRecordAt(const KeptRecords& kept, size_t i) {
  const KeptRecords::Copy& c = kept.copies[i];
  const char* text = kept.texts.data() + c.textStart;
  ListedRecord record;
  record.number = c.number;
  record.name = std::string_view(text, c.nameLength);
  record.description = std::string_view(text + c.nameLength, c.descriptionLength);
  CopyFixedFields(record, c);
  return record;
}

// Hands recordAt(i) for i = 0 .. count-1 on to take(records, n), in blocks
// of at most kRecordsPerBlock; the records are valid during the call.
template <typename RecordAt, typename Take>
void TakeInBlocks(size_t count, RecordAt recordAt, Take take) {
  std::vector<ListedRecord> block;
  block.reserve(std::min<size_t>(count, kRecordsPerBlock));
  for (size_t i = 0; i < count;) {
    block.clear();
    for (; i < count && block.size() < kRecordsPerBlock; ++i) block.push_back(recordAt(i));
    take(block.data(), block.size());
  }
}
