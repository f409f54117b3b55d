// The directory and conference tables taken from MBBS's configuration file,
// and FILFAT's three tables of FILDIR record numbers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/mbbs_config.h"

constexpr size_t kDirCount = 256, kConfCount = 226;
constexpr size_t kTableNameCapacity = 30;

using DirNames = std::array<std::string, kDirCount>;    // entry d: name of directory d, <= 30
using FileOrder = std::array<uint8_t, kDirCount>;       // entry p: directory at position p
using ConfNames = std::array<std::string, kConfCount>;  // entry c: name of conference c, <= 30
using ConfOrder = std::array<uint8_t, kConfCount>;      // entry p: conference at position p

// FILFAT: three records of 257 little-endian 32-bit signed record numbers.
// The entry for directory d is at index d + 1; index 0 belongs to no
// directory. Use FatEntryOf rather than indexing by hand.
constexpr size_t kFatEntries = 257;
constexpr size_t kFatRecordSize = 4 * kFatEntries;         // 1028
constexpr size_t kFilfatMinimumSize = 3 * kFatRecordSize;  // 3084

struct FatTables {
  std::array<int32_t, kFatEntries> FATstart{};   // first record of the range; negative = directory skipped
  std::array<int32_t, kFatEntries> FATfinish{};  // last record of the range, inclusive
  std::array<int32_t, kFatEntries> FATextend{};  // start of the mixed extension chain
};

struct FatEntry {
  int32_t start = 0, finish = 0, extend = 0;
};
// dir 0..255; a number beyond the tables reads as a directory without records (-1).
FatEntry FatEntryOf(const FatTables& tables, unsigned dir);

// Fills all 256 entries whatever HighestDir says.
void LoadDirTables(const MbbsConfig& cfg, DirNames& dirNames, FileOrder& fileOrder);
// Fills all 226 entries whatever HighestConf says.
void LoadConfTables(const MbbsConfig& cfg, ConfNames& confNames, ConfOrder& confOrder);

// Reads DataPath + "FILFAT" (shared read, 10 retries 1 ms apart) into the
// three tables.
// - Not opened: found := false, tables untouched; the caller reports
//   "Fatal Error : <PATH> not found!" and stops.
// - Opened but shorter than 3084 bytes (or unreadable): reported here, as
//   the tables cannot be trusted: an empty line, "Fatal Error : " + the
//   upper-cased FILFAT path + " is corrupt!", and the run stops with exit
//   code 1. Tables untouched.
// - Otherwise found := true and the three tables hold records 0, 1 and 2.
void LoadFatTables(const MbbsConfig& cfg, FatTables& tables, bool& found);
