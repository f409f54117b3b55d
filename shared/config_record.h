// The configuration file: one 739-byte record (and its older 555-byte form).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kConfigRecordSize = 739;
constexpr size_t kOldConfigRecordSize = 555;
using ConfigImage = std::array<uint8_t, kConfigRecordSize>;
using OldConfigImage = std::array<uint8_t, kOldConfigRecordSize>;

// Byte offsets of the 739-byte record.
namespace ConfigOffset {
constexpr size_t MbbsConfigPath = 0, BackupPath = 61, FilelistPath = 122, LogoPath = 183;
constexpr size_t Retries = 244, RetryDelay = 246, DirOrder = 248;
constexpr size_t BackupFildir = 250, UpdateFilelistEntries = 251, IncludePrivate = 252, PrivateOnly = 253;
constexpr size_t Sorted = 254, LastMonthOnly = 255, ExtendedAscii = 256;
constexpr size_t DirExcluded = 257, ConfExcluded = 513;
}  // namespace ConfigOffset

constexpr size_t kPathCapacity = 60;
constexpr size_t kDirTableEntries = 256;
constexpr size_t kConfTableEntries = 226;

// The record's fields. Booleans keep their byte (0 = No, anything else = Yes).
struct ConfigRecord {
  std::string MbbsConfigPath, BackupPath, FilelistPath, LogoPath;
  uint16_t Retries = 0, RetryDelay = 0;
  std::string DirOrder;
  uint8_t BackupFildir = 0, UpdateFilelistEntries = 0, IncludePrivate = 0, PrivateOnly = 0;
  uint8_t Sorted = 0, LastMonthOnly = 0, ExtendedAscii = 0;
  std::array<uint8_t, kDirTableEntries> DirExcluded{};
  std::array<uint8_t, kConfTableEntries> ConfExcluded{};
};

ConfigRecord ReadConfigRecord(const ConfigImage& image);
// Writes the fields into an existing image; the bytes of a string slot behind
// its text keep what the image held.
void WriteConfigRecord(const ConfigRecord& record, ConfigImage& image);

void SetConfigDefaults(ConfigImage& image);
void ConvertOldRecord(const OldConfigImage& old, ConfigImage& image);
