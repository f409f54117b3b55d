/*
 * Turns FILDIR records into the small views the section sinks take, and copies those views where
 * they must outlive the block they were read from. The two converters copy the numbers but only
 * point at the name and description, so their source has to stay in place. Keep puts both texts
 * into one shared buffer, from which KeptRecordAt rebuilds the same view.
 */
#include "filelist/board/listed_record.h"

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

ListedRecord ListedRecordOf(const FildirRecord& record) {
  ListedRecord fields;
  fields.name = record.FileName;
  fields.description = record.Description;
  fields.day = record.Day;
  fields.month = record.Month;
  fields.year = record.Year;
  fields.fileSize = record.FileSize;
  fields.downloads = record.Downloads;
  fields.confNumber = record.ConfNumber;
  fields.markWord = record.MarkWord;
  return fields;
}

void Keep(KeptRecords& kept, const ListedRecord& record) {
  // Taken before the appends, so it marks the name's first byte; an offset still holds when texts
  // reallocates. With 30 bytes held and an 8-byte name, the description starts at 38.
  const uint32_t start = static_cast<uint32_t>(kept.texts.size());
  kept.texts.append(record.name);
  kept.texts.append(record.description);
  KeptRecords::Copy copy{};
  copy.number = record.number;
  copy.textStart = start;
  copy.nameLength = static_cast<uint8_t>(record.name.size());
  copy.descriptionLength = static_cast<uint8_t>(record.description.size());
  CopyFixedFields(copy, record);
  kept.copies.push_back(copy);
}

void ReserveKept(KeptRecords& kept, size_t count) {
  kept.copies.reserve(kept.copies.size() + count);
  kept.texts.reserve(kept.texts.size() + count * (kFileNameCapacity + kDescriptionCapacity));
}
