// Loading, converting, creating and saving the configuration file.
#include "cfgedit/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "cfgedit_fixture.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "support/console_capture.h"
#include "support/hold_process.h"

namespace {

using ConfigFileTest = CfgEditTest;

// The arguments stand without the program name, which the loop puts in front, so args[0] here is
// what the program sees as argv[1].
struct NameCase {
  std::vector<std::string> args;
  std::string expected;
};

TEST(ConfigFileName, ComesFromTheFirstArgumentInUpperCase) {
  const std::string longName(90, 'a');
  const std::vector<NameCase> cases{
      {{}, "VESKA.CFG"},
      {{"myconf.cfg"}, "MYCONF.CFG"},
      {{"myconf.cfg", "other.cfg"}, "MYCONF.CFG"},
      {{"\x81\x84\x86\x91\x94\x9b.cfg"}, "\x9a\x8e\x8f\x92\x99\x9d.CFG"},  // national letters of code page 865
      {{longName}, std::string(79, 'A')},
  };
  for (const NameCase& c : cases) {
    std::vector<std::string> all{"qz-cfg"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    // The pointers lead into the strings of all, so that vector must not grow or change once they
    // are taken. The closing null pointer is not counted in argc.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(ConfigFileNameFromArgs(static_cast<int>(all.size()), argv.data()), c.expected);
  }
}

// Two routes to the same file: a direct load with no form run yet, and a whole run left with
// Ctrl-Q. The expected bytes come from SetConfigDefaults through DefaultImage.
TEST_F(ConfigFileTest, MissingFileIsCreatedWithTheDefaultsBeforeTheFormAndKeptAfterCtrlQ) {
  LoadConfigFile("VESKA.CFG");
  EXPECT_EQ(ReadFileBytes("VESKA.CFG"), ToBytes(DefaultImage()));
  EXPECT_EQ(Row_Text(20, 29, 50), " Filename : VESKA.CFG ");
  EXPECT_EQ(Cell_Attr(29, 20), 15 + 16 * 2);

  // Without the removal the run would find the file made by the direct load and prove nothing
  // about creating one.
  std::filesystem::remove("VESKA.CFG");
  KeyCtrl('Q');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFileBytes("VESKA.CFG"), ToBytes(DefaultImage()));
}

TEST_F(ConfigFileTest, OldFormIsConvertedOnDiskEvenWhenTheFormIsAbandoned) {
  // The plain numbers are offsets in the old record; the ConfigOffset names further down apply to
  // the converted one, so the two must not be mixed.
  OldConfigImage old{};
  WritePString(old.data(), 0, 60, "C:\\BBS\\MBBS.CFG");
  WriteU8(old.data(), 61, 0);        // BackupFildir
  WriteU16(old.data(), 249, 7);      // Retries
  WriteU8(old.data(), 255 + 5, 1);   // directory 5 excluded
  WriteU8(old.data(), 357 + 75, 1);  // conference 75 excluded
  WriteU8(old.data(), 357 + 80, 1);  // conference 80 excluded
  WriteFileBytes("OLD.CFG", ToBytes(old));

  // Ctrl-Q leaves without saving, so a new-form file afterwards can come from the load alone.
  KeyCtrl('Q');
  EXPECT_EQ(Run({"old.cfg"}), 0);

  ConfigImage expected{};
  ConvertOldRecord(old, expected);
  const std::vector<uint8_t> bytes = ReadFileBytes("OLD.CFG");
  ASSERT_EQ(bytes.size(), kConfigRecordSize);
  EXPECT_EQ(bytes, ToBytes(expected));
  // expected is itself built with ConvertOldRecord, so these fixed values pin the conversion down:
  // conference 75 and directory 5 keep their marks, while conference 80's mark is not carried
  // over.
  EXPECT_EQ(bytes[ConfigOffset::ConfExcluded + 75], 1);
  EXPECT_EQ(bytes[ConfigOffset::ConfExcluded + 80], 0);
  EXPECT_EQ(bytes[ConfigOffset::DirExcluded + 5], 1);
}

TEST_F(ConfigFileTest, ShortFileIsReadWithTheRestOfTheRecordZero) {
  // The file ends 39 bytes before the record's 739, so bytes 0 to 699 must come from disk and 700
  // to 738 be zero. The load must not pad the file itself.
  std::vector<uint8_t> bytes(700, 0x5a);
  WriteFileBytes("SHORT.CFG", bytes);
  LoadConfigFile("SHORT.CFG");
  for (size_t i = 0; i < kConfigRecordSize; ++i)
    ASSERT_EQ(Utility.WorkingRecord[i], i < 700 ? 0x5a : 0) << "byte " << i;
  EXPECT_EQ(ReadFileBytes("SHORT.CFG"), bytes);
}

TEST_F(ConfigFileTest, SaveWritesTheRecordInPlaceAndKeepsTheBytesBehindIt) {
  std::vector<uint8_t> bytes = ToBytes(DefaultImage());
  for (int i = 0; i < 61; ++i) bytes.push_back(static_cast<uint8_t>(i + 1));
  WriteFileBytes("LONG.CFG", bytes);

  // Field 13, the number of retries: 10 becomes 105.
  KeyDown(12);
  // The form opens on field 1, so twelve steps down reach field 13; the digit goes behind the 10
  // already there.
  Script_Text("5");
  KeyCtrl('Z');
  EXPECT_EQ(Run({"LONG.CFG"}), 0);

  const std::vector<uint8_t> after = ReadFileBytes("LONG.CFG");
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(ReadU16(after.data(), ConfigOffset::Retries), 105);
  EXPECT_TRUE(std::equal(after.begin() + kConfigRecordSize, after.end(), bytes.begin() + kConfigRecordSize));
}

TEST_F(ConfigFileTest, SaveRefusedWhileAnotherProcessHoldsTheFileWritesNothingAndEndsWithOne) {
  const std::vector<uint8_t> before = ToBytes(DefaultImage());
  WriteFileBytes("VESKA.CFG", before);
  HeldFile holder("VESKA.CFG", 0x20);  // read, deny write: as MBBS on another node might
  ASSERT_TRUE(holder.held);

  KeyDown(6);
  Script_Text("n");  // field 7, sorted: Y -> N
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 1);
  holder.Release();

  const Wait& busy = waits_.back();
  EXPECT_EQ(busy.ms, 2000u);
  // The text is the name plus 12 characters, here 9 + 12 = 21, which fills columns 22 to 42; L in
  // the frame's formula is the same name length.
  EXPECT_EQ(busy.screen.Text(10, 22, 42), "VESKA.CFG is busy????");
  EXPECT_EQ(busy.screen.Char(20, 9), 201);  // double-line frame from column 20
  EXPECT_EQ(busy.screen.Char(44, 9), 187);  // to column L + 35 = 44
  EXPECT_EQ(busy.screen.Attr(22, 10), 15 + 16 * 2);
  EXPECT_EQ(ReadFileBytes("VESKA.CFG"), before);
}

TEST_F(ConfigFileTest, BusyBoxStaysOnTheScreen) {
  WriteFileBytes("VESKA.CFG", ToBytes(DefaultImage()));
  LoadConfigFile("VESKA.CFG");
  HeldFile holder("VESKA.CFG", 0x20);
  ASSERT_TRUE(holder.held);
  // Called directly instead of through Run, so the screen read next is what the save left behind
  // after its pause.
  EXPECT_FALSE(SaveConfigFile());
  EXPECT_EQ(Row_Text(10, 22, 42), "VESKA.CFG is busy????");
}

TEST_F(ConfigFileTest, LoadFailuresStopWithExitCodeOne) {
  OldConfigImage old{};
  WritePString(old.data(), 0, 60, "OLD");
  struct Case {
    const char* what;
    std::string fileName;
    std::vector<uint8_t> bytes;  // written to fileName unless empty
    uint8_t holdMode;            // qz-hold's mode, 0 = not held
    std::string console;
  };
  // No keys are queued for these cases: each must stop before the form reads one, or Run would
  // return kKeysRanOut instead of 1. Mode 0x12 denies others both reading and writing; 0x20 still
  // allows reading, so the old file loads but its conversion cannot be written.
  const std::vector<Case> cases{
      {"not creatable", "NOSUCHDIR/VESKA.CFG", {}, 0, "\n Uable to create NOSUCHDIR/VESKA.CFG\n\n"},
      {"not openable", "HELD.CFG", ToBytes(DefaultImage()), 0x12,
       "\nHELD.CFG is corrupt, or not a QZ-VESKA configuration file!\n\n"},
      {"old form not convertible", "OLD.CFG", ToBytes(old), 0x20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp ran once for the whole test, so each case asks for its own fresh program state.
    Restart();
    if (!c.bytes.empty()) WriteFileBytes(c.fileName, c.bytes);
    std::unique_ptr<HeldFile> holder;
    if (c.holdMode != 0) {
      holder = std::make_unique<HeldFile>(c.fileName, c.holdMode);
      ASSERT_TRUE(holder->held);
    }
    {
      const ConsoleCapture console;
      EXPECT_EQ(Run({c.fileName}), 1);
      EXPECT_EQ(console.text, c.console);
    }
    if (holder) holder->Release();
    if (!c.bytes.empty()) {
      EXPECT_EQ(ReadFileBytes(c.fileName), c.bytes);
    }
  }
}

// The configuration file under the link rule: the sysop's own link is saved
// through, another user's link is neither read nor written, and a converted
// file keeps its owner, group and mode.
TEST_F(ConfigFileTest, LinksAndOwnersOfTheConfigurationFile) {
  std::filesystem::create_directory("real");
  const std::vector<uint8_t> before = ToBytes(DefaultImage());
  WriteFileBytes("real/VESKA.CFG", before);
  std::filesystem::create_symlink("real/VESKA.CFG", "OWN.CFG");
  KeyDown(12);
  Script_Text("5");  // retries 10 -> 105
  KeyCtrl('Z');
  EXPECT_EQ(Run({"OWN.CFG"}), 0);
  // Still a link: the save wrote into its target and did not put a new file in the link's place.
  EXPECT_TRUE(std::filesystem::is_symlink("OWN.CFG"));
  EXPECT_EQ(ReadU16(ReadFileBytes("real/VESKA.CFG").data(), ConfigOffset::Retries), 105);
  if (geteuid() != 0) return;  // only root can give a link or a file to another user

  // Loaded from a file of its own, then swapped for nobody's link before the save.
  Restart();
  WriteFileBytes("real/VESKA.CFG", before);
  WriteFileBytes("SWAP.CFG", before);
  LoadConfigFile("SWAP.CFG");
  std::filesystem::remove("SWAP.CFG");
  std::filesystem::create_symlink("real/VESKA.CFG", "SWAP.CFG");
  // lchown changes the owner of the link itself; chown would follow it and change the target
  // instead.
  ASSERT_EQ(lchown("SWAP.CFG", 65534, 65534), 0);
  // The loaded record equals the target's bytes, so a write through the link would go unnoticed;
  // 0xEE makes it visible.
  Utility.WorkingRecord.fill(0xEE);
  EXPECT_FALSE(SaveConfigFile());
  EXPECT_EQ(Row_Text(10, 22, 41), "SWAP.CFG is busy????");
  EXPECT_EQ(ReadFileBytes("real/VESKA.CFG"), before);

  Restart();
  {
    const ConsoleCapture console;
    EXPECT_EQ(Run({"SWAP.CFG"}), 1);
    EXPECT_EQ(console.text, "\nSWAP.CFG is corrupt, or not a QZ-VESKA configuration file!\n\n");
  }
  EXPECT_EQ(ReadFileBytes("real/VESKA.CFG"), before);

  Restart();
  OldConfigImage old{};
  WritePString(old.data(), 0, 60, "OLD");
  WriteFileBytes("OLD.CFG", ToBytes(old));
  // This group and the mode 0640 differ from what a file newly created by root would normally get,
  // so a replacement that lost them would show.
  ASSERT_EQ(chown("OLD.CFG", 0, 1), 0);  // root:daemon
  chmod("OLD.CFG", 0640);
  KeyCtrl('Q');
  EXPECT_EQ(Run({"OLD.CFG"}), 0);
  struct stat st {};
  ASSERT_EQ(stat("OLD.CFG", &st), 0);
  EXPECT_EQ(st.st_size, static_cast<off_t>(kConfigRecordSize));
  EXPECT_EQ(st.st_gid, 1u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
