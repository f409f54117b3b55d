// The configuration record at its byte offsets, its defaults and the
// conversion of the old 555-byte form.
#include "shared/config_record.h"

#include <gtest/gtest.h>

#include "shared/bytes.h"

namespace {

TEST(ConfigRecord, DefaultsByteImage) {
  ConfigImage image;
  // The filler shows up any byte that SetConfigDefaults leaves unwritten, since all the others
  // must be 0.
  image.fill(0xEE);
  SetConfigDefaults(image);
  for (size_t i = 0; i < image.size(); ++i) {
    int expected = 0;
    // 244 and 246 are the low bytes of 16-bit numbers, so 10 is followed by a 0. 248 is the length
    // byte of the one-character string whose text is at 249.
    switch (i) {
      case 244:
      case 246: expected = 10; break;
      case 248:
      case 250:
      case 251:
      case 254: expected = 1; break;
      case 249: expected = 'L'; break;
    }
    EXPECT_EQ(image[i], expected) << "byte " << i;
  }
}

TEST(ConfigRecord, FieldsRoundTripAtTheirOffsets) {
  ConfigImage image;
  SetConfigDefaults(image);
  ConfigRecord r = ReadConfigRecord(image);
  EXPECT_EQ(r.Retries, 10);
  EXPECT_EQ(r.DirOrder, "L");
  EXPECT_EQ(r.Sorted, 1);
  r.MbbsConfigPath = "C:\\BBS\\BBSPARMS.DAT";
  r.LogoPath = std::string(70, 'L');  // cut to 60
  r.RetryDelay = 65535;
  // Cut to the one character that the slot holds.
  r.DirOrder = "FX";
  // A value other than 0 or 1 must come through unchanged, not be turned into 1.
  r.ExtendedAscii = 2;
  // The last entry of each table is set, to catch a wrong start or size: directory 255 lands at
  // byte 512, conference 225 at byte 738, the end of the record.
  r.DirExcluded[255] = 1;
  r.ConfExcluded[225] = 1;
  WriteConfigRecord(r, image);
  EXPECT_EQ(image[0], 19);
  EXPECT_EQ(image[1], 'C');
  // Three path slots of 61 bytes, a length byte and 60 characters each, come before this one: 3 *
  // 61 = 183.
  EXPECT_EQ(image[183], 60);
  EXPECT_EQ(ReadU16(image.data(), 246), 65535);
  EXPECT_EQ(image[248], 1);
  EXPECT_EQ(image[249], 'F');
  EXPECT_EQ(image[256], 2);
  EXPECT_EQ(image[257 + 255], 1);
  EXPECT_EQ(image[738], 1);
  const ConfigRecord back = ReadConfigRecord(image);
  EXPECT_EQ(back.LogoPath, std::string(60, 'L'));
  EXPECT_EQ(back.DirOrder, "F");
}

TEST(ConfigRecord, LengthBytesAboveCapacityReadAsCapacity) {
  ConfigImage image{};
  image[ConfigOffset::BackupPath] = 255;
  image[ConfigOffset::DirOrder] = 200;
  const ConfigRecord r = ReadConfigRecord(image);
  EXPECT_EQ(r.BackupPath.size(), 60u);
  EXPECT_EQ(r.DirOrder.size(), 1u);
}

TEST(ConfigRecord, OldFormConverts) {
  OldConfigImage old{};
  WritePString(old.data(), 0, 60, "C:\\BBS\\BBSPARMS.DAT");
  old[61] = 0;  // BackupFildir
  WritePString(old.data(), 62, 60, "C:\\BACKUP\\FILDIR.BAK");
  WritePString(old.data(), 123, 60, "C:\\FILES\\FILELIST.TXT");
  old[184] = 255;  // LogoPath with a length beyond its capacity
  old[245] = 1;
  old[246] = 1;
  old[247] = 0;
  old[248] = 0;
  WriteU16(old.data(), 249, 7);
  WriteU16(old.data(), 251, 1500);
  WritePString(old.data(), 253, 1, "F");
  // Alternating values make a table that is shifted by one entry fail at once.
  for (int d = 0; d < 100; ++d) old[255 + d] = d % 2;
  old[355] = 1;  // ExtendedAscii
  old[356] = 1;  // not carried over
  // Conference 75 is the last one carried over; 80 is set to prove that the old entries behind it
  // are dropped.
  old[357 + 75] = 1;
  old[357 + 80] = 1;
  old[457] = 1;                                // LastMonthOnly
  for (int i = 458; i < 555; ++i) old[i] = 1;  // not carried over

  ConfigImage image;
  // Makes sure that the conversion fills the whole record and does not rely on what the caller had
  // in it.
  image.fill(0xEE);
  ConvertOldRecord(old, image);
  const ConfigRecord r = ReadConfigRecord(image);
  EXPECT_EQ(r.MbbsConfigPath, "C:\\BBS\\BBSPARMS.DAT");
  EXPECT_EQ(r.BackupPath, "C:\\BACKUP\\FILDIR.BAK");
  EXPECT_EQ(r.FilelistPath, "C:\\FILES\\FILELIST.TXT");
  EXPECT_EQ(r.LogoPath.size(), 60u);
  EXPECT_EQ(r.Retries, 7);
  EXPECT_EQ(r.RetryDelay, 1500);
  EXPECT_EQ(r.DirOrder, "F");
  EXPECT_EQ(r.BackupFildir, 0);
  EXPECT_EQ(r.UpdateFilelistEntries, 1);
  EXPECT_EQ(r.IncludePrivate, 1);
  EXPECT_EQ(r.PrivateOnly, 0);
  // The default is 1, so a 0 here can only have come from the old record.
  EXPECT_EQ(r.Sorted, 0);
  EXPECT_EQ(r.ExtendedAscii, 1);
  EXPECT_EQ(r.LastMonthOnly, 1);
  // The old form has just 100 directories; those from 100 to 255 must come out as not excluded.
  for (int d = 0; d < 256; ++d) EXPECT_EQ(r.DirExcluded[d], d < 100 ? d % 2 : 0) << "directory " << d;
  EXPECT_EQ(r.ConfExcluded[75], 1);
  for (int c = 76; c < 226; ++c) EXPECT_EQ(r.ConfExcluded[c], 0) << "conference " << c;
  // Bytes behind the strings are those of the defaults, not the 0xEE before.
  EXPECT_EQ(image[ConfigOffset::MbbsConfigPath + 1 + 19], 0);
}

}  // namespace
