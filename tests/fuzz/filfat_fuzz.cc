// FILFAT: read from a file in the fuzz folder through MBBS's DataPath; a
// short file is a stop of its own, a whole one fills the three tables.
#include <cstring>

#include "fuzz_support.h"
#include "shared/bytes.h"
#include "shared/dir_tables.h"
#include "shared/mbbs_config.h"
#include "shared/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietRunEnvironment();
  static MbbsConfig cfg;
  cfg.fill(0);
  SetMbbsDataPath(cfg, "C:\\");
  WriteFuzzFile("FILFAT", data, size);
  static FatTables tables;
  tables = FatTables{};
  bool found = false;
  try {
    LoadFatTables(cfg, tables, found);
  } catch (const ProgramExit&) {
    FuzzCheck(size < kFilfatMinimumSize, "a whole FILFAT stopped the run");
    return 0;
  } catch (const IoError&) {
    FuzzCheck(false, "I/O error reading FILFAT");
  }
  FuzzCheck(found, "FILFAT not found");
  FuzzCheck(size >= kFilfatMinimumSize, "a short FILFAT accepted");
  for (unsigned d = 0; d < kDirCount; ++d) {
    const FatEntry e = FatEntryOf(tables, d);
    FuzzCheck(e.start == ReadS32(data, 4 * (d + 1)) && e.finish == ReadS32(data, kFatRecordSize + 4 * (d + 1)) &&
                  e.extend == ReadS32(data, 2 * kFatRecordSize + 4 * (d + 1)),
              "FAT entry not at index d + 1");
  }
  const FatEntry beyond = FatEntryOf(tables, kDirCount);
  FuzzCheck(beyond.start < 0, "a directory beyond the tables has records");
  return 0;
}
