// MBBS's configuration file: reading it, the version check, the name
// substitution and the capped accessors.
#include "shared/mbbs_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "shared/bytes.h"
#include "shared/console.h"
#include "shared/dir_tables.h"
#include "shared/program_exit.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

namespace {

// All other bytes of the block are zero, which the check behind the name's slot in
// ResultIsCutTo255 relies on.
MbbsConfig ConfigWithName(const std::string& name, uint16_t subst) {
  MbbsConfig cfg{};
  SetMbbsBbsName(cfg, name);
  WriteU16(cfg.data(), MbbsOffset::SubstNumber, subst);
  return cfg;
}

// Loading does not clear the block first. A caller who wants zeros behind a short file must pass a
// zeroed block, as the second half does before it reads the directory tables from it.
TEST(LoadMbbsConfig, ShortFileFillsOnlyItsBytesAndLeavesTheRestOfTheBlock) {
  TempDir dir;
  MbbsConfig image{};
  SetMbbsDataPath(image, "C:\\BBS\\DATA\\");
  WriteU16(image.data(), MbbsOffset::HighestDir, 12);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  const std::string path = dir.Write("mbbs.cnf", std::string(reinterpret_cast<char*>(image.data()), 1000));

  MbbsConfig block{};
  block[1000] = 0xAA;  // a byte behind the file's end keeps what it held
  LoadMbbsConfig(path, block);
  EXPECT_EQ(MbbsDataPath(block), "C:\\BBS\\DATA\\");
  EXPECT_EQ(MbbsHighestDir(block), 12);
  EXPECT_EQ(block[1000], 0xAA);

  MbbsConfig zeroed{};
  LoadMbbsConfig(path, zeroed);
  DirNames names;
  FileOrder order;
  LoadDirTables(zeroed, names, order);
  for (size_t d = 0; d < kDirCount; ++d) {
    EXPECT_EQ(names[d], "") << d;
    EXPECT_EQ(order[d], 0) << d;
  }
}

// The marker 0x22 sits in the last byte that fits, so the test shows that the block is filled to
// its end and the 500 bytes after it are ignored.
TEST(LoadMbbsConfig, LongerFileIsReadUpToTheBlockSize) {
  TempDir dir;
  std::string bytes(kMbbsConfigSize + 500, '\x11');
  bytes[kMbbsConfigSize - 1] = '\x22';
  MbbsConfig block{};
  LoadMbbsConfig(dir.Write("big.cnf", bytes), block);
  EXPECT_EQ(block[0], 0x11);
  EXPECT_EQ(block[kMbbsConfigSize - 1], 0x22);
}

TEST(LoadMbbsConfig, MissingFileStopsWithExitCodeOneAndThePathAsGiven) {
  TempDir dir;
  const std::string path = dir.path + "/bbs/MbbsMajor.cnf";
  ConsoleCapture console;
  MbbsConfig block{};
  EXPECT_EQ(ExitCodeOf([&] { LoadMbbsConfig(path, block); }), 1);
  EXPECT_EQ(console.text, "\nMBBS-Configuration file " + path + " not found!\n\n");
}

// The two spaces in the expected message surround the empty path.
TEST(LoadMbbsConfig, EmptyPathIsNotFoundRatherThanStandardInput) {
  ConsoleCapture console;
  MbbsConfig block{};
  EXPECT_EQ(ExitCodeOf([&] { LoadMbbsConfig("", block); }), 1);
  EXPECT_EQ(console.text, "\nMBBS-Configuration file  not found!\n\n");
}

// The check is for exactly 8, not for anything below 10: version 7 passes silently. The warning
// goes with a false result and does not end the program.
TEST(CheckMbbsVersion, OnlyVersionEightWarns) {
  struct Case {
    uint16_t version;
    bool result;
    std::string output;
  };
  const Case cases[] = {
      {8, false, "\nQZ-VESKA v4.02 needs MBBS v10.0 or better!\n\n"},
      {7, true, ""},
      {9, true, ""},
      {2451, true, ""},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(CheckMbbsVersion("QZ-VESKA v4.02", c.version), c.result) << c.version;
    EXPECT_EQ(console.text, c.output) << c.version;
  }
}

// Version 8 is used because it is the one that prints; 5 of the 45 characters are lost.
TEST(CheckMbbsVersion, ProgramTextIsCutToForty) {
  ConsoleCapture console;
  CheckMbbsVersion(std::string(45, 'P'), 8);
  EXPECT_EQ(console.text, "\n" + std::string(40, 'P') + " needs MBBS v10.0 or better!\n\n");
}

// A text that is not empty takes precedence over the number: with "SEVEN" and 12 the name becomes
// "Node SEVEN". With an empty text the number is written in decimal, 0 included.
TEST(ExpandBbsName, ReplacesOnlyTheFirstPercentSign) {
  struct Case {
    std::string name, text;
    uint16_t subst;
    std::string expected;
  };
  const Case cases[] = {
      {"Node % of %", "", 12, "Node 12 of %"},
      {"%", "", 12, "12"},
      {"No sign here", "", 12, "No sign here"},
      {"Node %", "", 0, "Node 0"},
      {"Node %", "", 65535, "Node 65535"},
      {"Node %", "SEVEN", 12, "Node SEVEN"},
      {"", "", 3, ""},
  };
  for (const Case& c : cases) {
    MbbsConfig cfg = ConfigWithName(c.name, c.subst);
    ExpandBbsName(cfg, c.text);
    EXPECT_EQ(MbbsBbsName(cfg), c.expected) << c.name;
  }
}

// The name fills all 255 characters. Replacing the sign by five digits makes 259, so the last four
// letters are cut off.
TEST(ExpandBbsName, ResultIsCutTo255) {
  MbbsConfig cfg = ConfigWithName("%" + std::string(254, 'n'), 12345);
  ExpandBbsName(cfg, "");
  EXPECT_EQ(MbbsBbsName(cfg), "12345" + std::string(250, 'n'));
  // The field stays inside its slot: DataPath behind it is not touched.
  EXPECT_EQ(cfg[MbbsOffset::DataPath], 0);
}

// Directories are capped at 255 and conferences at 225, so 226 stays 226 for the one and becomes
// 225 for the other. The raw 256 shows a true cap: keeping only the low byte would give 0.
TEST(MbbsConfigFields, HighestNumbersAreCappedAtTheTables) {
  struct Case {
    uint16_t raw, dir, conf;
  };
  const Case cases[] = {{0, 0, 0},       {225, 225, 225}, {226, 226, 225},
                        {255, 255, 225}, {256, 255, 225}, {65535, 255, 225}};
  for (const Case& c : cases) {
    MbbsConfig cfg{};
    WriteU16(cfg.data(), MbbsOffset::HighestDir, c.raw);
    WriteU16(cfg.data(), MbbsOffset::HighestConf, c.raw);
    EXPECT_EQ(MbbsHighestDir(cfg), c.dir) << c.raw;
    EXPECT_EQ(MbbsHighestConf(cfg), c.conf) << c.raw;
  }
}

// The offsets are written as plain numbers on purpose of the check: a changed constant in
// MbbsOffset would make the accessors miss these values. 40000 also shows that the field is read
// as unsigned.
TEST(MbbsConfigFields, NamedOffsets) {
  MbbsConfig cfg{};
  WriteU16(cfg.data(), 4, 2451);
  WriteU16(cfg.data(), 890, 42);
  WriteU16(cfg.data(), 8481, 40000);
  // Strings are stored as a length byte followed by the characters, here 5 at 339 and the text
  // from 340 on.
  cfg[339] = 5;
  std::copy_n("X:\\D\\", 5, cfg.begin() + 340);
  EXPECT_EQ(MbbsConfigVersion(cfg), 2451);
  EXPECT_EQ(MbbsSubstNumber(cfg), 42);
  EXPECT_EQ(MbbsPublicConf(cfg), 40000);
  EXPECT_EQ(FildirPath(cfg), "X:\\D\\FILDIR");
  EXPECT_EQ(FilfatPath(cfg), "X:\\D\\FILFAT");
}

// The path has 3 + 200 + 1 = 204 characters and is kept whole. The name of 300 is cut to 255, the
// most its length byte can express.
TEST(MbbsConfigFields, PathsAndNamesHoldUpTo255Characters) {
  MbbsConfig cfg{};
  const std::string longPath = "C:\\" + std::string(200, 'D') + "\\";
  SetMbbsDataPath(cfg, longPath);
  SetMbbsBbsName(cfg, std::string(300, 'B'));
  EXPECT_EQ(MbbsDataPath(cfg), longPath);
  EXPECT_EQ(MbbsBbsName(cfg), std::string(255, 'B'));
  EXPECT_EQ(cfg[MbbsOffset::BbsName], 255);
}

}  // namespace
