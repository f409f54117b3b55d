// The variables the settings form edits: copies of the working record's
// fields, filled before the form is defined and written back before saving.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "shared/config_record.h"

struct FormCopies {
  std::string MbbsConfigPath, BackupPath, FilelistPath, LogoPath;  // at most 60 characters
  // Y/N letters, one character each.
  std::string LastMonthOnly, BackupFildir, Sorted, IncludePrivate, PrivateOnly, ExtendedAscii, UpdateFilelistEntries;
  std::string DirOrder;  // one character
  uint16_t Retries = 0, RetryDelay = 0;
  std::array<uint8_t, kDirTableEntries> DirExcluded{};
  std::array<uint8_t, kConfTableEntries> ConfExcluded{};
};

extern FormCopies Copies;

// Fills the copies from the working record.
void LoadFormCopies();
// Writes the copies back into the working record: paths cut to 60, the
// order letter to 1, each Y/N letter 1 when it is exactly "Y" and 0 otherwise.
void StoreFormCopies();
