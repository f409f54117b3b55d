// Directory and conference tables out of MBBS's configuration image, and
// FILFAT's three tables.
#include "shared/dir_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "shared/bytes.h"
#include "shared/console.h"
#include "shared/program_exit.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

namespace {

// The entry's number goes into its text, so a name read from the wrong slot shows up as a
// mismatch.
std::string Label(const char* kind, unsigned n) { return std::string(kind) + std::to_string(n); }

// Where the entries lie, written out as absolute offsets (not through the
// loader's own arithmetic).
struct Where {
  unsigned number;
  size_t name, order;
};

TEST(LoadDirTables, EntriesOnBothSidesOfTheSplit) {
  // A name slot is 31 bytes, a length byte and 30 characters. Directory 99 lies at 3885 + 31 * 99
  // = 6954, but directory 100 at 9133, in a second block; the order bytes jump likewise from 8410
  // to 13969. Both edges of each block are covered.
  const Where cases[] = {{0, 3885, 8311},    {1, 3916, 8312},    {99, 6954, 8410},
                         {100, 9133, 13969}, {101, 9164, 13970}, {255, 13938, 14124}};
  MbbsConfig cfg{};
  for (const Where& w : cases) {
    WritePString(cfg.data(), w.name, 30, Label("Dir ", w.number));
    // The XOR keeps these bytes nonzero: directory 0 stores 85, so an order entry that was never
    // loaded can't pass as correct.
    WriteU8(cfg.data(), w.order, static_cast<uint8_t>(w.number ^ 0x55));
  }
  DirNames names;
  FileOrder order;
  LoadDirTables(cfg, names, order);
  for (const Where& w : cases) {
    EXPECT_EQ(names[w.number], Label("Dir ", w.number));
    EXPECT_EQ(order[w.number], w.number ^ 0x55) << w.number;
  }
  // Directory 2 starts at 3947, right behind directory 1's slot. Its length byte is still 0, which
  // reads as an empty name.
  EXPECT_EQ(names[2], "");
}

TEST(LoadConfTables, EntriesOnBothSidesOfTheSplit) {
  // Conferences split between 75 and 76: 1225 + 31 * 75 = 3550 ends the first block, and the
  // second starts at 14125, one byte past the order byte of directory 255.
  const Where cases[] = {{0, 1225, 3657}, {75, 3550, 3732}, {76, 14125, 18925}, {225, 18744, 19074}};
  MbbsConfig cfg{};
  for (const Where& w : cases) {
    WritePString(cfg.data(), w.name, 30, Label("Conf ", w.number));
    WriteU8(cfg.data(), w.order, static_cast<uint8_t>(w.number + 1));
  }
  ConfNames names;
  ConfOrder order;
  LoadConfTables(cfg, names, order);
  for (const Where& w : cases) {
    EXPECT_EQ(names[w.number], Label("Conf ", w.number));
    EXPECT_EQ(order[w.number], w.number + 1) << w.number;
  }
}

TEST(LoadDirTables, NamesAreCutToThirtyCharacters) {
  MbbsConfig cfg{};
  const std::string name35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
  cfg[3885] = 35;
  std::copy(name35.begin(), name35.end(), cfg.begin() + 3886);  // runs into directory 1's slot
  // This is directory 1's length byte at 3916, where the '5' of the long name had landed. The
  // loader has to stop at 30 characters, giving A to Z and then 1234, although the length byte
  // says 35.
  cfg[3885 + 31] = 2;
  DirNames names;
  FileOrder order;
  LoadDirTables(cfg, names, order);
  EXPECT_EQ(names[0], name35.substr(0, 30));
}

TEST(LoadDirTables, FillsEveryEntryWhateverHighestDirSays) {
  MbbsConfig cfg{};
  WriteU16(cfg.data(), MbbsOffset::HighestDir, 0);
  WritePString(cfg.data(), 6033 + 31 * 200, 30, "Beyond");
  DirNames names;
  FileOrder order;
  // Prefilled with 9, so the 0 expected for directory 7 can only come from the load.
  order.fill(9);
  LoadDirTables(cfg, names, order);
  EXPECT_EQ(names[200], "Beyond");
  EXPECT_EQ(order[7], 0);
}

// A FILFAT image: entry for directory d at index d + 1 of each record.
std::string Filfat(const std::function<int32_t(int table, size_t index)>& value, size_t size = 3084) {
  // At least 3084 bytes (3 tables of 257 four-byte entries) are allocated, so the writes below
  // stay in bounds for a short image too; the resize then cuts it to the size asked for.
  std::string bytes(std::max<size_t>(size, 3084), '\0');
  auto* base = reinterpret_cast<uint8_t*>(bytes.data());
  for (int t = 0; t < 3; ++t)
    for (size_t i = 0; i < 257; ++i) WriteS32(base, 1028 * t + 4 * i, value(t, i));
  bytes.resize(size);
  return bytes;
}

// Maps Q: to a temporary folder and points the configuration at its data folder. It has to exist
// before LoadFatTables is called, and the mapping ends with it.
struct FatBoard {
  TempDir dir;
  MbbsConfig cfg{};
  FatBoard() {
    setenv("QZ_DRIVE_Q", dir.path.c_str(), 1);
    SetMbbsDataPath(cfg, "q:\\data\\");
    std::filesystem::create_directory(dir.path + "/data");
  }
  ~FatBoard() { unsetenv("QZ_DRIVE_Q"); }
  void WriteFilfat(const std::string& bytes) const { dir.Write("data/FILFAT", bytes); }
};

TEST(LoadFatTables, ReadsTheThreeRecordsWithDirectoryDAtIndexDPlusOne) {
  FatBoard board;
  // Each value tells its table and index: directory 3's finish is table 1, index 4, hence 100004.
  // The 916 bytes past the third record are ignored.
  std::string bytes = Filfat([](int t, size_t i) { return static_cast<int32_t>(t * 100000 + i); }, 4000);
  std::fill_n(bytes.begin() + 16, 4, '\xFF');  // directory 3's FATstart: -1
  board.WriteFilfat(bytes);
  FatTables tables;
  bool found = false;
  LoadFatTables(board.cfg, tables, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(FatEntryOf(tables, 3).start, -1);
  EXPECT_EQ(FatEntryOf(tables, 3).finish, 100004);
  EXPECT_EQ(FatEntryOf(tables, 0).start, 1);
  EXPECT_EQ(FatEntryOf(tables, 0).extend, 200001);
  EXPECT_EQ(FatEntryOf(tables, 255).finish, 100256);
  EXPECT_EQ(tables.FATextend[0], 200000);        // index 0 belongs to no directory
  EXPECT_EQ(FatEntryOf(tables, 256).start, -1);  // beyond the tables: no records
}

TEST(LoadFatTables, MissingFileIsNotFoundAndLeavesTheTables) {
  FatBoard board;
  FatTables tables;
  tables.FATstart.fill(7);
  // Starts as true, so the call itself has to clear it.
  bool found = true;
  LoadFatTables(board.cfg, tables, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(tables.FATstart[5], 7);
}

TEST(LoadFatTables, ShortFileIsReportedCorruptWithExitCodeOne) {
  // An empty file, one complete record, and one byte less than the full 3084.
  for (size_t size : {size_t{0}, size_t{1028}, size_t{3083}}) {
    FatBoard board;
    board.WriteFilfat(Filfat([](int, size_t) { return 1; }, size));
    FatTables tables;
    bool found = false;
    ConsoleCapture console;
    EXPECT_EQ(ExitCodeOf([&] { LoadFatTables(board.cfg, tables, found); }), 1) << size;
    EXPECT_EQ(console.text, "\nFatal Error : Q:\\DATA\\FILFAT is corrupt!\n") << size;
    // The image holds ones, and at 1028 bytes the first record is complete, yet nothing of a short
    // file may reach the tables.
    EXPECT_EQ(tables.FATstart[1], 0) << size;
  }
}

}  // namespace
