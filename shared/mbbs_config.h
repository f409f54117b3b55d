// MBBS's configuration file: the first 19934 bytes of it, held as one image
// and read through named offsets. The system never writes this file; the
// setters exist for building test boards.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kMbbsConfigSize = 19934;
using MbbsConfig = std::array<uint8_t, kMbbsConfigSize>;

// Byte offsets in the image.
namespace MbbsOffset {
constexpr size_t ConfigVersion = 4, BbsName = 6, HighestConf = 327, HighestDir = 329, DataPath = 339;
constexpr size_t SubstNumber = 890, PublicConf = 8481;
// Name tables (31 bytes an entry: length byte + 30) and order tables (a byte
// an entry). The offsets are those of entry 0 of each half, so the entry of
// directory d >= 100 lies at DirNamesHigh + 31 d (9133 for d = 100).
constexpr size_t ConfNamesLow = 1225, ConfOrderLow = 3657;      // conferences 0..75
constexpr size_t DirNamesLow = 3885, DirOrderLow = 8311;        // directories 0..99
constexpr size_t DirNamesHigh = 6033, DirOrderHigh = 13869;     // directories 100..255
constexpr size_t ConfNamesHigh = 11769, ConfOrderHigh = 18849;  // conferences 76..225
}  // namespace MbbsOffset

constexpr size_t kBbsNameCapacity = 255, kDataPathCapacity = 255;
constexpr size_t kTableNameSlot = 31;    // length byte + 30 characters
constexpr uint16_t kOldMbbsVersion = 8;  // MBBS older than v10.0
constexpr uint16_t kMaxDirNumber = 255, kMaxConfNumber = 225;

uint16_t MbbsConfigVersion(const MbbsConfig& cfg);
std::string MbbsBbsName(const MbbsConfig& cfg);
std::string MbbsDataPath(const MbbsConfig& cfg);
// Highest directory / conference number; a value above the tables' last
// entry (255 / 225) is taken as that entry.
uint16_t MbbsHighestDir(const MbbsConfig& cfg);
uint16_t MbbsHighestConf(const MbbsConfig& cfg);
uint16_t MbbsSubstNumber(const MbbsConfig& cfg);
uint16_t MbbsPublicConf(const MbbsConfig& cfg);

// DataPath + "FILDIR" / "FILFAT", as they stand (not upper-cased).
std::string FildirPath(const MbbsConfig& cfg);
// The same for a data path as MBBS holds it.
std::string FildirPath(const std::string& dataPath);
std::string FilfatPath(const MbbsConfig& cfg);

void SetMbbsBbsName(MbbsConfig& cfg, const std::string& name);   // cut to 255
void SetMbbsDataPath(MbbsConfig& cfg, const std::string& path);  // cut to 255

// Reads up to 19934 bytes of the file `path` into `block` (shared read, 10
// retries 100 ms apart). A shorter file is accepted: the rest of the block
// keeps what it held (the caller zero-fills it first). Returns only when the
// file was read; otherwise prints the "not found!" or "is corrupt!" lines and
// stops the run with exit code 1. An empty path is a file not found (it is
// never taken as standard input).
void LoadMbbsConfig(const std::string& path, MbbsConfig& block);

// False, after printing programText (cut to 40) + " needs MBBS v10.0 or
// better!" between two empty lines, when version is 8; true otherwise.
bool CheckMbbsVersion(const std::string& programText, uint16_t version);

// Replaces the first "%" of BbsName by text, or by SubstNumber in decimal
// when text is empty; the result is cut to 255 characters.
void ExpandBbsName(MbbsConfig& block, const std::string& text);
