// Large synthetic boards for measuring qz-veska: FILDIR is written as a
// stream, so memory stays small whatever the number of records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board_writer.h"

struct GeneratorOptions {
  uint64_t records = 0;
  unsigned dirs = 256;
  uint64_t seed = 1;
  std::vector<CfgSetting> cfg;  // --set Field=Value, applied to VESKA.CFG
  std::string cfgName = "VESKA.CFG";
  bool cfgOnly = false;  // write VESKA.CFG only (another setting for the same board)
};

void GenerateBoard(const GeneratorOptions& options, BoardFolder& folder);
// A --set Field=Value option (a list of numbers for DirExcluded and
// ConfExcluded, the value in UTF-8 otherwise).
CfgSetting ParseSetOption(const std::string& text);
