// FILDIR records through their named offsets, and DOS date packing.
#include "shared/fildir_record.h"

#include "shared/bytes.h"

// FilePath and Description stay empty in the result, whatever the raw record holds, so their
// emptiness here says nothing about the file.
FildirRecord ReadFildirRecordWithoutTexts(const uint8_t* raw) {
  using namespace FildirOffset;
  FildirRecord r;
  r.FileName = ReadPString(raw, FileName, kFileNameCapacity);
  r.Year = ReadU8(raw, Year);
  r.Month = ReadU8(raw, Month);
  r.Day = ReadU8(raw, Day);
  r.Hour = ReadU8(raw, Hour);
  r.Minute = ReadU8(raw, Minute);
  r.Second = ReadU8(raw, Second);
  r.FileSize = ReadS32(raw, FileSize);
  r.Downloads = ReadS32(raw, Downloads);
  r.DirNumber = ReadU16(raw, DirNumber);
  r.ConfNumber = ReadS16(raw, ConfNumber);
  r.Listable = ReadU8(raw, Listable);
  r.MarkWord = ReadU16(raw, MarkWord);
  return r;
}

FildirRecord ReadFildirRecord(const uint8_t* raw) {
  using namespace FildirOffset;
  FildirRecord r = ReadFildirRecordWithoutTexts(raw);
  r.FilePath = ReadPString(raw, FilePath, kFilePathCapacity);
  r.Description = ReadPString(raw, Description, kDescriptionCapacity);
  return r;
}

void WriteFildirDateTimeSize(const FildirRecord& record, uint8_t* raw) {
  using namespace FildirOffset;
  WriteU8(raw, Year, record.Year);
  WriteU8(raw, Month, record.Month);
  WriteU8(raw, Day, record.Day);
  WriteU8(raw, Hour, record.Hour);
  WriteU8(raw, Minute, record.Minute);
  WriteU8(raw, Second, record.Second);
  WriteS32(raw, FileSize, record.FileSize);
}

int32_t PackDosDateTime(int fullYear, int month, int day, int hour, int minute, int second) {
  // Each half is a 16-bit word built by plain addition, as DOS does it: no
  // field is checked, and a year before 1980 wraps into the sign bit.
  const uint16_t high = static_cast<uint16_t>((fullYear - 1980) * 512 + month * 32 + day);
  // Seconds are stored halved, so an odd one is lost: 13:45:31 gives 26624 + 1440 + 15 = 28079,
  // which reads back as 13:45:30.
  const uint16_t low = static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2);
  // The date sits in the high half, so it outweighs the time in a comparison. From 2044 on, (2044
  // - 1980) * 512 = 32768 sets the sign bit and the result is negative, below that of 2043.
  return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | low);
}

int32_t PackedFileDate(const FildirRecord& record) { return PackedFileDate(record.Day, record.Month, record.Year); }

// Day comes first and all three are bytes, so swapped arguments compile unnoticed. Year 24 becomes
// 2024 and 99 becomes 1999; 255 becomes 2155, whose offset 175 overflows the seven year bits and
// packs as 47, the year 2027.
int32_t PackedFileDate(uint8_t day, uint8_t month, uint8_t year) {
  const int fullYear = year < 70 ? 2000 + year : 1900 + year;
  return PackDosDateTime(fullYear, month, day, 0, 0, 0);
}
