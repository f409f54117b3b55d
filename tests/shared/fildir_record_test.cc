// FILDIR records: fields at their offsets, the partial rewrite, the packed
// date and the public-conference rule.
#include "shared/fildir_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "shared/bytes.h"

namespace {

using Raw = std::array<uint8_t, kFildirRecordSize>;

// Stepping by 7, an odd number, repeats no value within 256 bytes, so a byte that was moved or
// overwritten stands out.
Raw PatternRecord() {
  Raw raw;
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
  return raw;
}

TEST(ReadFildirRecord, TakesEveryFieldFromItsOffset) {
  Raw raw{};
  // Each string takes a length byte plus its capacity: the name fills 0 to 12, the path 13 to 73
  // and the description 74 to 114, with the date starting at 115.
  WritePString(raw.data(), 0, 12, "LONGNAME.ZIP");
  WritePString(raw.data(), 13, 60, "C:\\FILES\\LONGNAME.ZIP");
  WritePString(raw.data(), 74, 40, std::string(40, 'd'));
  // 31 February is taken as it stands; reading doesn't validate the date.
  const uint8_t dateTime[] = {94, 2, 31, 23, 59, 58};
  std::memcpy(raw.data() + 115, dateTime, sizeof dateTime);
  WriteS32(raw.data(), 121, -5);
  WriteS32(raw.data(), 125, 0x7777);  // not a field of ours
  WriteS32(raw.data(), 129, 123456);
  // 300 doesn't fit into one byte, so a read of the low byte alone would give 44.
  WriteU16(raw.data(), 134, 300);
  // Conference numbers are signed: 0xFFFF reads as -1.
  WriteU16(raw.data(), 136, 0xFFFF);
  WriteU8(raw.data(), 138, 0);
  WriteU16(raw.data(), 139, 0);

  const FildirRecord r = ReadFildirRecord(raw.data());
  EXPECT_EQ(r.FileName, "LONGNAME.ZIP");
  EXPECT_EQ(r.FilePath, "C:\\FILES\\LONGNAME.ZIP");
  EXPECT_EQ(r.Description, std::string(40, 'd'));
  EXPECT_EQ(r.Year, 94);
  EXPECT_EQ(r.Month, 2);
  EXPECT_EQ(r.Day, 31);
  EXPECT_EQ(r.Hour, 23);
  EXPECT_EQ(r.Minute, 59);
  EXPECT_EQ(r.Second, 58);
  EXPECT_EQ(r.FileSize, -5);
  EXPECT_EQ(r.Downloads, 123456);
  EXPECT_EQ(r.DirNumber, 300);
  EXPECT_EQ(r.ConfNumber, -1);
  EXPECT_EQ(r.Listable, 0);
  EXPECT_EQ(r.MarkWord, 0);
}

TEST(ReadFildirRecord, LengthBytesAboveCapacityAreReadAsTheCapacity) {
  Raw raw = PatternRecord();
  raw[0] = 200;
  // Just one above the capacity of 60, while the other two lengths are far too large.
  raw[13] = 61;
  raw[74] = 255;
  const FildirRecord r = ReadFildirRecord(raw.data());
  EXPECT_EQ(r.FileName.size(), 12u);
  EXPECT_EQ(r.FilePath.size(), 60u);
  EXPECT_EQ(r.Description.size(), 40u);
  EXPECT_EQ(r.FileName, std::string(reinterpret_cast<const char*>(raw.data()) + 1, 12));
}

TEST(ReadFildirRecord, EmptyNameMarksAnEmptySlotWhateverElseItHolds) {
  Raw raw = PatternRecord();
  raw[0] = 0;
  EXPECT_TRUE(ReadFildirRecord(raw.data()).FileName.empty());
}

TEST(WriteFildirDateTimeSize, ChangesOnlyDateTimeAndSize) {
  const Raw before = PatternRecord();
  Raw raw = before;
  FildirRecord r = ReadFildirRecord(raw.data());
  // The changes to the name and the download count stay in the structure, and the loop below
  // proves that their bytes are untouched.
  r.FileName = "CHANGED";  // not written back
  r.Downloads = 1;
  r.Year = 126, r.Month = 12, r.Day = 22, r.Hour = 13, r.Minute = 45, r.Second = 7;
  r.FileSize = 48211;
  WriteFildirDateTimeSize(r, raw.data());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Bytes 115 to 120 hold the date and time and 121 to 124 the size; all others have to equal
    // the copy taken before.
    if (i < 115 || i > 124) {
      EXPECT_EQ(raw[i], before[i]) << "byte " << i;
    }
  }
  const uint8_t expected[] = {126, 12, 22, 13, 45, 7};
  EXPECT_EQ(std::memcmp(raw.data() + 115, expected, 6), 0);
  EXPECT_EQ(ReadS32(raw.data(), 121), 48211);
}

FildirRecord Dated(uint8_t year, uint8_t month, uint8_t day) {
  FildirRecord r;
  r.Year = year, r.Month = month, r.Day = day;
  return r;
}

TEST(PackedFileDate, WidensTheYearByteAndPacksLikeDos) {
  struct Case {
    uint8_t year, month, day;
    int fullYear;
  };
  // Year bytes from 70 up count from 1900, so 100 is 2000 and 126 is 2026. Those below 70 count
  // from 2000, so 69 is 2069.
  const Case cases[] = {{69, 1, 1, 2069}, {70, 1, 1, 1970},    {99, 12, 31, 1999}, {100, 1, 1, 2000},
                        {0, 6, 15, 2000}, {126, 12, 22, 2026}, {80, 1, 1, 1980}};
  for (const Case& c : cases)
    EXPECT_EQ(PackedFileDate(Dated(c.year, c.month, c.day)), PackDosDateTime(c.fullYear, c.month, c.day, 0, 0, 0))
        << int(c.year);
}

TEST(PackDosDateTime, HalvesAreSixteenBitSums) {
  struct Case {
    int y, mo, d, h, mi, s;
    uint32_t packed;
  };
  // The upper half is (year - 1980) * 512 + month * 32 + day, the lower half hour * 2048 + minute
  // * 32 + second / 2, so 59 seconds become 29. For June 1975 the date sum is -2560 + 192 + 1 =
  // -2367, which wraps to 63169 in sixteen bits.
  const Case cases[] = {
      {1980, 1, 1, 0, 0, 0, 0x00210000u},
      {1994, 3, 15, 0, 0, 0, (14u * 512 + 3 * 32 + 15) << 16},
      {1994, 2, 31, 0, 0, 0, (14u * 512 + 2 * 32 + 31) << 16},  // unchecked day
      {2026, 12, 22, 23, 59, 59, ((46u * 512 + 12 * 32 + 22) << 16) | (23 * 2048 + 59 * 32 + 29)},
      {1975, 6, 1, 0, 0, 0, static_cast<uint16_t>(-5 * 512 + 6 * 32 + 1) * 65536u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(PackDosDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s)), c.packed) << c.y;
}

TEST(PackedFileDate, YearsBefore1980SortBelowEveryLaterDate) {
  // The wrapped date half has its top bit set, which makes the signed result negative and sorts it
  // below 1980.
  const int32_t y1975 = PackedFileDate(Dated(75, 12, 31));
  EXPECT_LT(y1975, 0);
  EXPECT_LT(y1975, PackedFileDate(Dated(80, 1, 1)));
  // Without a day check 31 February gives 2 * 32 + 31 = 95, still below the 97 of 1 March, so the
  // order holds.
  EXPECT_LT(PackedFileDate(Dated(94, 2, 31)), PackedFileDate(Dated(94, 3, 1)));
}

TEST(IsPublicConference, ZeroAndPublicConfAreSignedMatches) {
  struct Case {
    int16_t conf;
    uint16_t publicConf;
    bool isPublic;
  };
  // The signed conference and the unsigned setting are compared by value, not by bit pattern:
  // -25536 and 40000 share their sixteen bits but don't match. Conference 0 is public whatever the
  // setting.
  const Case cases[] = {
      {0, 0, true},           {0, 5, true},        {5, 5, true},
      {6, 5, false},          {-1, 0xFFFF, false},  // -1 read as unsigned would be 65535
      {-25536, 40000, false},                       // the same bit pattern, but negative
      {32767, 32767, true},   {1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPublicConference(c.conf, c.publicConf), c.isPublic) << c.conf << " vs " << c.publicConf;
}

}  // namespace
