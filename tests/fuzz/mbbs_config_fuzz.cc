// MBBS's configuration file: read from a file in the fuzz folder, the board's
// name expanded, the directory and conference tables taken from it.
#include "fuzz_support.h"
#include "shared/dir_tables.h"
#include "shared/mbbs_config.h"
#include "shared/program_exit.h"

// Only a block that loads gets as far as the property checks: a ProgramExit or IoError from the
// loader is an accepted answer to bad bytes and ends the case.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietRunEnvironment();
  WriteFuzzFile("BBSMAJOR.CNF", data, size);
  // The block outlives the call, so it is zeroed for each input; otherwise bytes left by an
  // earlier input could decide the outcome, and a failure would not repeat from its own input.
  static MbbsConfig block;
  block.fill(0);
  try {
    LoadMbbsConfig(FuzzPath("BBSMAJOR.CNF"), block);
  } catch (const ProgramExit&) {
    return 0;
  } catch (const IoError&) {
    return 0;
  }
  CheckMbbsVersion("QZ-VESKA v4.02", MbbsConfigVersion(block));
  // Copied out first because ExpandBbsName changes the block in place.
  const std::string before = MbbsBbsName(block);
  ExpandBbsName(block, "");
  const std::string after = MbbsBbsName(block);
  FuzzCheck(after.size() <= kBbsNameCapacity, "BbsName longer than 255 after the substitution");
  if (before.find('%') == std::string::npos) FuzzCheck(after == before, "a name without % changed");
  FuzzCheck(MbbsDataPath(block).size() <= kDataPathCapacity, "DataPath longer than 255");
  FuzzCheck(MbbsHighestDir(block) <= kMaxDirNumber && MbbsHighestConf(block) <= kMaxConfNumber,
            "highest numbers beyond the tables");
  // These tables keep the previous input's entries until the two loaders run, so the length checks
  // below must come after both.
  static DirNames dirNames;
  static FileOrder fileOrder;
  static ConfNames confNames;
  static ConfOrder confOrder;
  LoadDirTables(block, dirNames, fileOrder);
  LoadConfTables(block, confNames, confOrder);
  for (const std::string& name : dirNames) FuzzCheck(name.size() <= kTableNameCapacity, "directory name over 30");
  for (const std::string& name : confNames) FuzzCheck(name.size() <= kTableNameCapacity, "conference name over 30");
  FuzzCheck(FildirPath(block) == MbbsDataPath(block) + "FILDIR", "FILDIR path not DataPath + FILDIR");
  return 0;
}
