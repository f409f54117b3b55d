// A test board as read from its text description (FORMAT.md): MBBS's
// configuration, the FILDIR records in their placement, FILFAT overrides and
// the settings of VESKA.CFG. Texts are already code page 437 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A byte patch: bytes written at an offset after everything else.
struct RawPatch {
  size_t offset = 0;
  std::string bytes;
};

struct FileSpec {
  int dir = 0;  // directory whose range (or chain) the record is placed in
  std::string name, path, description;
  uint8_t year = 94, month = 1, day = 1, hour = 12, minute = 0, second = 0;
  int32_t size = 0, downloads = 0;
  uint16_t dirNumber = 0;  // DirNumber written into the record (default: dir)
  int16_t conf = 0;
  uint8_t listable = 1;
  uint16_t mark = 0xFFFF;
  bool chain = false;  // placed in the extension chain instead of the range
  std::vector<RawPatch> raw;
};

struct TableEntry {
  int number = 0;
  std::string name;
  std::optional<int> order;  // logical-order position
};

struct FatOverride {
  int dir = 0;  // -1 addresses index 0 of the tables
  std::optional<int32_t> start, finish, extend;
};

struct CfgSetting {
  std::string field;
  std::vector<std::string> values;
  int line = 0;
};

struct FileCopy {
  std::string source;   // host path (relative ones are relative to the description)
  std::string dosPath;  // where it goes in the board
};

struct Blob {
  std::string dosPath;
  size_t size = 0;
};

struct BoardDescription {
  std::string mbbsConfigPath = "C:\\BBS\\BBSMAJOR.CNF";
  std::string bbsName = "QZ Test BBS";
  std::string dataPath = "C:\\BBS\\DATA\\";
  std::string filesPath = "C:\\BBS\\FILES\\";
  std::optional<uint16_t> highestDir, highestConf;
  uint16_t publicConf = 0, configVersion = 2451, substNumber = 0;
  std::optional<size_t> mbbsSize, filfatSize, cfgSize;
  size_t fildirTail = 0;
  std::vector<TableEntry> dirs, confs;
  std::vector<FileSpec> files;
  std::vector<FatOverride> fat;
  std::vector<RawPatch> mbbsRaw, cfgRaw;
  std::string veskaCfgPath = "VESKA.CFG";  // empty: not written
  std::vector<CfgSetting> cfg;
  std::vector<FileCopy> copies;
  std::vector<Blob> blobs;
  bool lowercaseFiles = false;
};

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses a description; `sourceDir` is where relative copy sources lie.
// Throws DescriptionError with "line N: ..." on the first mistake.
BoardDescription ParseBoardDescription(const std::string& text, const std::string& sourceDir);

// Splits a line into tokens: blanks separate, "..." quotes (with "" for a
// quote), a token starting with # ends the line.
std::vector<std::string> TokenizeLine(const std::string& line);
// UTF-8 text to code page 437 bytes; {HH} gives the byte HH.
std::string ToCp437(const std::string& utf8);
// Decimal or 0x-hex, optionally negative, within [low, high].
int64_t ParseNumber(const std::string& text, int64_t low, int64_t high);
// yes/no/y/n/true/false or a number 0..255.
uint8_t ParseFlag(const std::string& text);
