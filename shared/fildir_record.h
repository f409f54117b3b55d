// FILDIR: MBBS's file database, 256-byte records without a header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kFildirRecordSize = 256;

namespace FildirOffset {
constexpr size_t FileName = 0, FilePath = 13, Description = 74;
constexpr size_t Year = 115, Month = 116, Day = 117, Hour = 118, Minute = 119, Second = 120;
constexpr size_t FileSize = 121, Downloads = 129, DirNumber = 134, ConfNumber = 136;
constexpr size_t Listable = 138, MarkWord = 139;
}  // namespace FildirOffset

constexpr size_t kFileNameCapacity = 12, kFilePathCapacity = 60, kDescriptionCapacity = 40;

struct FildirRecord {
  std::string FileName;  // empty = empty slot
  std::string FilePath;
  std::string Description;
  uint8_t Year = 0, Month = 0, Day = 0;      // FileDate; year below 70 is 2000 + year
  uint8_t Hour = 0, Minute = 0, Second = 0;  // FileTime
  int32_t FileSize = 0;
  int32_t Downloads = 0;
  uint16_t DirNumber = 0;
  int16_t ConfNumber = 0;
  uint8_t Listable = 0;
  uint16_t MarkWord = 0;
};

FildirRecord ReadFildirRecord(const uint8_t* raw);
// Every field but the path and the description: cheaper for the passes
// that only decide and count.
FildirRecord ReadFildirRecordWithoutTexts(const uint8_t* raw);
// Writes only FileDate, FileTime and FileSize into a raw record; every other
// byte stays as it was read.
void WriteFildirDateTimeSize(const FildirRecord& record, uint8_t* raw);

// The record's date packed as DOS packs date and time, at 00:00:00.
int32_t PackedFileDate(const FildirRecord& record);
// The same from the stored date bytes.
int32_t PackedFileDate(uint8_t day, uint8_t month, uint8_t year);
int32_t PackDosDateTime(int fullYear, int month, int day, int hour, int minute, int second);
// 0 and PublicConf (compared as the FILDIR number read signed) are public.
inline bool IsPublicConference(int16_t confNumber, uint16_t publicConf) {
  return confNumber == 0 || (confNumber >= 0 && static_cast<uint16_t>(confNumber) == publicConf);
}
