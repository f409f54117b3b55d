/*
 * Translates the configuration between its 739-byte image and a ConfigRecord, and brings the older
 * 555-byte image into the newer layout. Reading and writing go through the same offsets and
 * capacities, so a field changed in one has to change in the other. ConvertOldRecord copies from
 * image to image without a ConfigRecord in between and starts from what SetConfigDefaults leaves.
 */
#include "shared/config_record.h"

#include <algorithm>

#include "shared/bytes.h"

namespace {

namespace Old {
// In the old layout BackupFildir sits at 61, right behind the first path, so the other three paths
// start one byte later than in the 739-byte record: BackupPath at 62 instead of 61. LastMonthOnly
// lies behind the conference flags, at 457.
constexpr size_t MbbsConfigPath = 0, BackupFildir = 61, BackupPath = 62, FilelistPath = 123, LogoPath = 184;
constexpr size_t UpdateFilelistEntries = 245, IncludePrivate = 246, PrivateOnly = 247, Sorted = 248;
constexpr size_t Retries = 249, RetryDelay = 251, DirOrder = 253, DirExcluded = 255, ExtendedAscii = 355;
constexpr size_t ConfExcluded = 357, LastMonthOnly = 457;
constexpr size_t TableEntries = 100;
// Conference flags from number 76 on are not taken over, although 100 bytes lie between
// ConfExcluded at 357 and LastMonthOnly at 457.
constexpr size_t ConfEntriesKept = 76;
}  // namespace Old

// One letter and its length byte: the slot takes bytes 248 and 249, and BackupFildir follows at
// 250.
constexpr size_t kDirOrderCapacity = 1;

}  // namespace

ConfigRecord ReadConfigRecord(const ConfigImage& image) {
  const uint8_t* b = image.data();
  namespace O = ConfigOffset;
  ConfigRecord r;
  r.MbbsConfigPath = ReadPString(b, O::MbbsConfigPath, kPathCapacity);
  r.BackupPath = ReadPString(b, O::BackupPath, kPathCapacity);
  r.FilelistPath = ReadPString(b, O::FilelistPath, kPathCapacity);
  r.LogoPath = ReadPString(b, O::LogoPath, kPathCapacity);
  r.Retries = ReadU16(b, O::Retries);
  r.RetryDelay = ReadU16(b, O::RetryDelay);
  r.DirOrder = ReadPString(b, O::DirOrder, kDirOrderCapacity);
  r.BackupFildir = ReadU8(b, O::BackupFildir);
  r.UpdateFilelistEntries = ReadU8(b, O::UpdateFilelistEntries);
  r.IncludePrivate = ReadU8(b, O::IncludePrivate);
  r.PrivateOnly = ReadU8(b, O::PrivateOnly);
  r.Sorted = ReadU8(b, O::Sorted);
  r.LastMonthOnly = ReadU8(b, O::LastMonthOnly);
  r.ExtendedAscii = ReadU8(b, O::ExtendedAscii);
  for (size_t d = 0; d < kDirTableEntries; ++d) r.DirExcluded[d] = ReadU8(b, O::DirExcluded + d);
  // The last flag, c = 225, is read at 513 + 225 = 738, the image's final byte; a larger table
  // would run past it.
  for (size_t c = 0; c < kConfTableEntries; ++c) r.ConfExcluded[c] = ReadU8(b, O::ConfExcluded + c);
  return r;
}

void WriteConfigRecord(const ConfigRecord& r, ConfigImage& image) {
  uint8_t* b = image.data();
  namespace O = ConfigOffset;
  WritePString(b, O::MbbsConfigPath, kPathCapacity, r.MbbsConfigPath);
  WritePString(b, O::BackupPath, kPathCapacity, r.BackupPath);
  WritePString(b, O::FilelistPath, kPathCapacity, r.FilelistPath);
  WritePString(b, O::LogoPath, kPathCapacity, r.LogoPath);
  WriteU16(b, O::Retries, r.Retries);
  WriteU16(b, O::RetryDelay, r.RetryDelay);
  WritePString(b, O::DirOrder, kDirOrderCapacity, r.DirOrder);
  WriteU8(b, O::BackupFildir, r.BackupFildir);
  WriteU8(b, O::UpdateFilelistEntries, r.UpdateFilelistEntries);
  WriteU8(b, O::IncludePrivate, r.IncludePrivate);
  WriteU8(b, O::PrivateOnly, r.PrivateOnly);
  WriteU8(b, O::Sorted, r.Sorted);
  WriteU8(b, O::LastMonthOnly, r.LastMonthOnly);
  WriteU8(b, O::ExtendedAscii, r.ExtendedAscii);
  for (size_t d = 0; d < kDirTableEntries; ++d) WriteU8(b, O::DirExcluded + d, r.DirExcluded[d]);
  for (size_t c = 0; c < kConfTableEntries; ++c) WriteU8(b, O::ConfExcluded + c, r.ConfExcluded[c]);
}

void SetConfigDefaults(ConfigImage& image) {
  // Zero is the default of whatever is not set below: empty paths, No for the other booleans and
  // nothing excluded in either table.
  image.fill(0);
  uint8_t* b = image.data();
  namespace O = ConfigOffset;
  WriteU8(b, O::BackupFildir, 1);
  WriteU8(b, O::UpdateFilelistEntries, 1);
  WriteU8(b, O::Sorted, 1);
  WriteU16(b, O::Retries, 10);
  WriteU16(b, O::RetryDelay, 10);
  WritePString(b, O::DirOrder, kDirOrderCapacity, "L");
}

void ConvertOldRecord(const OldConfigImage& old, ConfigImage& image) {
  // The fields are all overwritten further down; what lasts is the zero fill behind shorter paths,
  // where the caller's image may have held other bytes.
  SetConfigDefaults(image);
  const uint8_t* o = old.data();
  uint8_t* b = image.data();
  namespace O = ConfigOffset;
  const std::pair<size_t, size_t> paths[] = {{Old::MbbsConfigPath, O::MbbsConfigPath},
                                             {Old::BackupPath, O::BackupPath},
                                             {Old::FilelistPath, O::FilelistPath},
                                             {Old::LogoPath, O::LogoPath}};
  for (auto [from, to] : paths) WritePString(b, to, kPathCapacity, ReadPString(o, from, kPathCapacity));
  WriteU16(b, O::Retries, ReadU16(o, Old::Retries));
  WriteU16(b, O::RetryDelay, ReadU16(o, Old::RetryDelay));
  WritePString(b, O::DirOrder, kDirOrderCapacity, ReadPString(o, Old::DirOrder, kDirOrderCapacity));
  const std::pair<size_t, size_t> booleans[] = {{Old::BackupFildir, O::BackupFildir},
                                                {Old::UpdateFilelistEntries, O::UpdateFilelistEntries},
                                                {Old::IncludePrivate, O::IncludePrivate},
                                                {Old::PrivateOnly, O::PrivateOnly},
                                                {Old::Sorted, O::Sorted},
                                                {Old::ExtendedAscii, O::ExtendedAscii},
                                                {Old::LastMonthOnly, O::LastMonthOnly}};
  for (auto [from, to] : booleans) WriteU8(b, to, ReadU8(o, from));
  // The old table ends at entry 99 (255 + 99 = 354), so directories 100 to 255 become not
  // excluded; reading on would take ExtendedAscii at 355 for a flag.
  for (size_t d = 0; d < kDirTableEntries; ++d)
    WriteU8(b, O::DirExcluded + d, d < Old::TableEntries ? ReadU8(o, Old::DirExcluded + d) : 0);
  // Entry 75 is read at 357 + 75 = 432; conferences 76 to 225 get 0.
  for (size_t c = 0; c < kConfTableEntries; ++c)
    WriteU8(b, O::ConfExcluded + c, c < Old::ConfEntriesKept ? ReadU8(o, Old::ConfExcluded + c) : 0);
}
