// The utility's module-wide state: the configuration file it edits, the
// working record, the changed and opened flags, and the blocks holding MBBS's
// configuration and the name tables taken from it. It lives for the whole run.
#pragma once
#include <memory>
#include <string>

#include "shared/config_record.h"
#include "shared/dir_tables.h"
#include "shared/mbbs_config.h"

struct UtilityState {
  std::string ConfigFileName = "VESKA.CFG";
  ConfigImage WorkingRecord{};         // the image of the configuration file
  bool Changed = false;                // the form or a picker changed something
  bool Opened = false;                 // result of the last retrying open
  bool SaveFailed = false;             // the record could not be written back
  void (*ReleaseDisplay)() = nullptr;  // gives the terminal back before a console message

  // The five blocks, allocated once at start (AllocateUtilityBlocks).
  std::unique_ptr<MbbsConfig> Mbbs;
  std::unique_ptr<DirNames> DirNameTable;
  std::unique_ptr<FileOrder> FileOrderTable;
  std::unique_ptr<ConfNames> ConfNameTable;
  std::unique_ptr<ConfOrder> ConfOrderTable;
};

extern UtilityState Utility;

// Allocates the five blocks, each after the memory guard has confirmed it
// (which otherwise stops the run naming the block), and zero-fills MbbsConfig.
void AllocateUtilityBlocks();
// Frees them in the order they were allocated.
void FreeUtilityBlocks();

// Back to the state at program start (used between test cases).
void ResetUtilityState();
