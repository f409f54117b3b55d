/*
 * Holds the one global UtilityState and manages its five memory blocks. AllocateUtilityBlocks must
 * run before the pointers are used; FreeUtilityBlocks leaves them null but keeps the flags, file
 * name and record.
 */
#include "cfgedit/utility_state.h"

#include "shared/startup.h"

UtilityState Utility;

namespace {

// Sizes the memory guard is asked for: the blocks as the MBBS tables lay them out.
constexpr int64_t kDirNamesBytes = 256 * 31, kConfNamesBytes = 226 * 31;

}  // namespace

void AllocateUtilityBlocks() {
  Utility.Mbbs = GuardedBlock<MbbsConfig>("QZ-CFG.Cfg", kMbbsConfigSize);
  Utility.DirNameTable = GuardedBlock<DirNames>("QZ-CFG.DirNames", kDirNamesBytes);
  Utility.FileOrderTable = GuardedBlock<FileOrder>("QZ-CFG.FileOrder", kDirCount);
  Utility.ConfNameTable = GuardedBlock<ConfNames>("QZ-CFG.ConfNames", kConfNamesBytes);
  Utility.ConfOrderTable = GuardedBlock<ConfOrder>("QZ-CFG.ConfOrder", kConfCount);
  Utility.Mbbs->fill(0);
}

void FreeUtilityBlocks() {
  Utility.Mbbs.reset();
  Utility.DirNameTable.reset();
  Utility.FileOrderTable.reset();
  Utility.ConfNameTable.reset();
  Utility.ConfOrderTable.reset();
}

// Assigning a fresh state also frees blocks still held, through their unique_ptrs.
void ResetUtilityState() { Utility = UtilityState{}; }
