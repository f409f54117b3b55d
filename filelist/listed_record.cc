/*
 * Decodes raw FILDIR records and stores those that must outlast the read buffer. Keep puts name
 * and description into one shared text, and each copy holds just an offset and two lengths.
 */
#include "filelist/listed_record.h"

#include "shared/bytes.h"
#include "shared/fildir_record.h"

ListedRecord ListedRecordOfRaw(const uint8_t* raw, uint32_t number) {
  using namespace FildirOffset;
  ListedRecord record;
  record.number = number;
  record.name = ReadPStringView(raw, FileName, kFileNameCapacity);
  record.description = ReadPStringView(raw, Description, kDescriptionCapacity);
  record.day = ReadU8(raw, Day);
  record.month = ReadU8(raw, Month);
  record.year = ReadU8(raw, Year);
  record.fileSize = ReadS32(raw, FileSize);
  record.downloads = ReadS32(raw, Downloads);
  record.confNumber = ReadS16(raw, ConfNumber);
  record.markWord = ReadU16(raw, MarkWord);
  return record;
}

void Keep(KeptRecords& kept, const ListedRecord& record) {
  // Taken before the appends, so it points at the name; the description follows directly. With
  // start 100 and an 8-character name, the description begins at 108.
  const uint32_t start = static_cast<uint32_t>(kept.texts.size());
  kept.texts.append(record.name);
  kept.texts.append(record.description);
  kept.copies.push_back({record.number, start, static_cast<uint8_t>(record.name.size()),
                         static_cast<uint8_t>(record.description.size()), record.day, record.month, record.year,
                         record.fileSize, record.downloads, record.confNumber, record.markWord});
}

void ReserveKept(KeptRecords& kept, size_t count) {
  kept.copies.reserve(kept.copies.size() + count);
  // Room for the longest name and description per record, on top of what is already kept.
  kept.texts.reserve(kept.texts.size() + count * (kFileNameCapacity + kDescriptionCapacity));
}

// Both are emptied together because the copies hold offsets into texts.
void ClearKept(KeptRecords& kept) {
  kept.copies.clear();
  kept.texts.clear();
}
