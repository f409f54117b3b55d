// The configuration record: any 739 bytes read, written back and read again
// give the same fields; any 555 bytes convert to a record whose new tables
// hold only what the old ones could carry.
#include <cstring>

#include "fuzz_support.h"
#include "shared/config_record.h"

namespace {

// Compares the decoded fields and not the images, since two images can differ in bytes that no
// field shows.
bool SameFields(const ConfigRecord& a, const ConfigRecord& b) {
  return a.MbbsConfigPath == b.MbbsConfigPath && a.BackupPath == b.BackupPath && a.FilelistPath == b.FilelistPath &&
         a.LogoPath == b.LogoPath && a.Retries == b.Retries && a.RetryDelay == b.RetryDelay &&
         a.DirOrder == b.DirOrder && a.BackupFildir == b.BackupFildir &&
         a.UpdateFilelistEntries == b.UpdateFilelistEntries && a.IncludePrivate == b.IncludePrivate &&
         a.PrivateOnly == b.PrivateOnly && a.Sorted == b.Sorted && a.LastMonthOnly == b.LastMonthOnly &&
         a.ExtendedAscii == b.ExtendedAscii && a.DirExcluded == b.DirExcluded && a.ConfExcluded == b.ConfExcluded;
}

void CheckRecord(const ConfigImage& image) {
  const ConfigRecord record = ReadConfigRecord(image);
  // The length bytes come from the fuzzer and can claim up to 255 characters; reading has to hold
  // them to the capacity.
  FuzzCheck(record.MbbsConfigPath.size() <= kPathCapacity && record.BackupPath.size() <= kPathCapacity &&
                record.FilelistPath.size() <= kPathCapacity && record.LogoPath.size() <= kPathCapacity,
            "a path longer than its 60 characters");
  FuzzCheck(record.DirOrder.size() <= 1, "DirOrder longer than one character");

  // Written over a copy of the input, so what the old bytes leave behind must not alter a field
  // when it is read again.
  ConfigImage written = image;
  WriteConfigRecord(record, written);
  FuzzCheck(SameFields(ReadConfigRecord(written), record), "read, write, read changes a field");
  // A record whose length bytes are within their capacities is written back byte for byte.
  ConfigImage fresh{};
  // Both images start from zeros, so comparing them whole also covers the bytes that writing
  // leaves untouched.
  WriteConfigRecord(record, fresh);
  ConfigImage again{};
  WriteConfigRecord(ReadConfigRecord(fresh), again);
  FuzzCheck(fresh == again, "writing a record read from a written record changes bytes");
}

// The old record holds 100 directory bytes from offset 255 (255 to 354) and 76 conference bytes
// from offset 357 (357 to 432). They must arrive unchanged, whatever their value, and the larger
// new tables must be zero beyond them.
void CheckConversion(const OldConfigImage& old) {
  ConfigImage converted{};
  ConvertOldRecord(old, converted);
  const ConfigRecord record = ReadConfigRecord(converted);
  for (size_t d = 100; d < kDirTableEntries; ++d)
    FuzzCheck(record.DirExcluded[d] == 0, "directory 100+ excluded after conversion");
  for (size_t c = 76; c < kConfTableEntries; ++c)
    FuzzCheck(record.ConfExcluded[c] == 0, "conference 76+ excluded after conversion");
  for (size_t d = 0; d < 100; ++d)
    FuzzCheck(record.DirExcluded[d] == old[255 + d], "directory exclusion not carried over");
  for (size_t c = 0; c < 76; ++c)
    FuzzCheck(record.ConfExcluded[c] == old[357 + c], "conference exclusion not carried over");
  // A converted record has to keep the same read and write rules as one loaded directly.
  CheckRecord(converted);
}

}  // namespace

// One input serves both checks: it is cut to the size of each image, or filled up with zeros when
// shorter, so the size alone turns no input away.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConfigImage image{};
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());
  CheckRecord(image);
  OldConfigImage old{};
  std::memcpy(old.data(), data, size < old.size() ? size : old.size());
  CheckConversion(old);
  return 0;
}
