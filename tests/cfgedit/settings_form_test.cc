// The settings form driven by scripted keys on the screen memory.
#include "cfgedit/settings_form.h"

#include "cfgedit/form_copies.h"
#include "cfgedit_fixture.h"
#include "support/golden_diff.h"

namespace {

using SettingsFormTest = CfgEditTest;

constexpr uint8_t kFillDot = 249;

// At most image.size() bytes are copied: a shorter file leaves the rest of the record zero and a
// longer one is cut, so a wrong file length does not show here.
ConfigImage SavedRecord(const std::string& name = "VESKA.CFG") {
  const std::vector<uint8_t> bytes = ReadFileBytes(name);
  ConfigImage image{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
  return image;
}

TEST_F(SettingsFormTest, NewFileShowsTheDefaultsInTheFirstScreen) {
  EXPECT_EQ(Run(), kKeysRanOut);
  const ScreenShot shot = TakeScreenShot();
  EXPECT_TRUE(MatchesGolden(ScreenRows(shot), "tests/cfgedit/golden/new_file_screen.txt"));
  EXPECT_TRUE(MatchesGolden(AttributeRuns(shot), "tests/cfgedit/golden/new_file_attrs.txt"));
  EXPECT_EQ(shot.cursor.Column, 33);
  EXPECT_EQ(shot.cursor.Row, 4);
}

TEST_F(SettingsFormTest, TypedYesNoLettersAreShownInUpperCaseAndOnlyYIsYes) {
  // The same keys are played twice, first without a closing key to read the screen, then with ^Z
  // to read the record. The J shown in field 6 is stored as 0, since the record only keeps whether
  // the letter is Y.
  const auto keys = [] {
    KeyDown(4);
    Script_Text("y");  // field 5, last month only: N -> Y
    KeyDown();
    Script_Text("j");  // field 6, backup: Y -> J
  };
  keys();
  EXPECT_EQ(Run(), kKeysRanOut);
  EXPECT_EQ(Cell_Char(33, 8), 'Y');
  EXPECT_EQ(Cell_Char(33, 9), 'J');

  Restart();
  keys();
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  const ConfigImage saved = SavedRecord();
  EXPECT_EQ(saved[ConfigOffset::LastMonthOnly], 1);
  EXPECT_EQ(saved[ConfigOffset::BackupFildir], 0);
}

TEST_F(SettingsFormTest, OrderLetterOtherThanFOrLIsReplacedWhenTheFieldIsLeft) {
  // Eleven steps down from field 1 reach field 12, the order letter on row 15. The next Down
  // leaves it with a bad letter, so the form puts back L and goes up to row 14 instead of down.
  KeyDown(11);
  Script_Text("x");
  KeyDown();
  EXPECT_EQ(Run(), kKeysRanOut);

  ASSERT_EQ(waits_.size(), 3u);  // the two empty paths warned on the way down
  const Wait& box = waits_.back();
  EXPECT_EQ(box.ms, 1000u);
  // Text takes the row first, then the first and last column; Char and Attr take the column, then
  // the row. The 18 characters fill columns 52 to 69, one blank inside the box edges at 50 and 71.
  EXPECT_EQ(box.screen.Text(10, 52, 69), "'L' or 'F' please!");
  EXPECT_EQ(box.screen.Char(50, 9), 201);
  EXPECT_EQ(box.screen.Char(71, 11), 188);
  EXPECT_EQ(box.screen.Attr(52, 10), 15 + 16 * 2);
  EXPECT_EQ(box.screen.Attr(51, 10), 0 + 16 * 2);

  EXPECT_EQ(Cell_Char(61, 15), 'L');
  EXPECT_EQ(Cell_Char(50, 9), ' ');  // the box is gone again
  EXPECT_EQ(Cell_Attr(50, 9), 0x07);
  EXPECT_EQ(Cursor_State().Row, 14);  // field 11 is current
  EXPECT_EQ(Cursor_State().Column, 61);
  EXPECT_EQ(Cell_Attr(61, 14), 15 + 16 * 5);
  EXPECT_EQ(Copies.DirOrder, "L");
}

TEST_F(SettingsFormTest, OrderLetterIsNotCheckedWhenTheFormIsAccepted) {
  // ^Z comes while field 12 is still current, so the check made on leaving it with Down does not
  // run. The x reaches the record as a capital X.
  KeyDown(11);
  Script_Text("x");
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(waits_.size(), 2u);  // only the two empty paths on the way down
  EXPECT_EQ(ReadPString(SavedRecord().data(), ConfigOffset::DirOrder, 1), "X");
}

TEST_F(SettingsFormTest, LeavingAnEmptyLogoPathWarnsAndMovesOn) {
  KeyDown(3);  // fields 1 to 3 are left too: field 1 warns about its empty path first
  KeyDown();
  EXPECT_EQ(Run(), kKeysRanOut);

  ASSERT_EQ(waits_.size(), 2u);
  // The first wait belongs to field 1, the second to field 4. An empty path puts nothing before
  // the message: column 22 is its leading blank and column 23 its N.
  const ScreenShot& box = waits_[1].screen;
  EXPECT_EQ(box.Char(20, 9), 201);
  EXPECT_EQ(box.Char(42, 9), 187);
  EXPECT_EQ(box.Char(42, 11), 188);
  EXPECT_EQ(box.Text(10, 21, 41),
            " "
            " NOT found on disk!"
            " ");
  EXPECT_EQ(box.Char(22, 10), ' ');
  EXPECT_EQ(box.Char(23, 10), 'N');
  EXPECT_EQ(Cursor_State().Row, 8);  // on to field 5
  EXPECT_EQ(Copies.LogoPath, "");
}

TEST_F(SettingsFormTest, AbandonedFormWritesNothing) {
  ConfigImage image = DefaultImage();
  WritePString(image.data(), ConfigOffset::FilelistPath, 60, "FILES\\LIST.TXT");
  WriteFileBytes("VESKA.CFG", ToBytes(image));
  // The time is kept as well as the bytes, since a form that wrote the same values again would
  // pass the byte comparison.
  const auto before = std::filesystem::last_write_time("VESKA.CFG");

  struct Case {
    const char* what;
    void (*keys)();
  };
  const Case cases[] = {
      {"^Q after edits",
       [] {
         KeyDown(2);
         Script_Text("new");
         KeyDown();
         Script_Text("new");
         KeyCtrl('Q');
       }},
      {"Esc after edits",
       [] {
         KeyDown(4);
         Script_Text("y");
         KeyDown();
         Script_Char(27);
       }},
      {"right button",
       [] {
         KeyDown(4);
         Script_Text("y");
         Script_Mouse(Mouse_Right_Button);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Script_Mouse_Present(true);
    c.keys();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFileBytes("VESKA.CFG"), ToBytes(image));
    EXPECT_EQ(std::filesystem::last_write_time("VESKA.CFG"), before);
  }
}

TEST_F(SettingsFormTest, TypedAUmlautIsACharacterNotTheRightButton) {
  KeyDown(2);
  // The character is raised to its capital, 142 or \x8e, before it is stored. Taken for the
  // button, it would abandon the form as in the right button case above, and nothing would be
  // saved.
  Script_Char(132);  // a-umlaut of code page 865, typed
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadPString(SavedRecord().data(), ConfigOffset::FilelistPath, 60), "\x8e");
}

TEST_F(SettingsFormTest, AcceptWithoutEditsSavesTheSameValues) {
  ConfigImage image = DefaultImage();
  WritePString(image.data(), ConfigOffset::MbbsConfigPath, 60, "MISSING.CFG");
  WritePString(image.data(), ConfigOffset::BackupPath, 60, "C:\\BBS\\FILDIR.BAK");
  WriteU16(image.data(), ConfigOffset::Retries, 65535);
  WriteU16(image.data(), ConfigOffset::RetryDelay, 0);
  WritePString(image.data(), ConfigOffset::DirOrder, 1, "F");
  WriteU8(image.data(), ConfigOffset::ExtendedAscii, 1);
  WriteU8(image.data(), ConfigOffset::DirExcluded + 7, 1);
  WriteU8(image.data(), ConfigOffset::ConfExcluded + 225, 1);
  WriteFileBytes("VESKA.CFG", ToBytes(image));
  // The file gets a made-up time, so that a save of equal bytes can be told from no save at all.
  std::filesystem::last_write_time("VESKA.CFG", std::filesystem::file_time_type{});

  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFileBytes("VESKA.CFG"), ToBytes(image));
  EXPECT_NE(std::filesystem::last_write_time("VESKA.CFG"), std::filesystem::file_time_type{});  // written
}

TEST_F(SettingsFormTest, NumberFieldsEditTheOldNumberAndRefuseAnEmptyOne) {
  KeyDown(12);
  Script_Text("5");  // 10 -> 105
  KeyDown();
  Script_Scan(Scan_Del);  // field 14: Del under the cursor (the 0) -> 1
  KeyCtrl('Y');           // erased: cannot be left empty
  KeyDown();
  // The x is used up by the prompt and does not reach the field. Down was refused, so 250 still
  // goes into field 14 and ends up in RetryDelay.
  Script_Char('x');  // any key answers the prompt; the field stays current
  Script_Text("250");
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  const ConfigImage saved = SavedRecord();
  EXPECT_EQ(ReadU16(saved.data(), ConfigOffset::Retries), 105);
  EXPECT_EQ(ReadU16(saved.data(), ConfigOffset::RetryDelay), 250);
}

TEST_F(SettingsFormTest, InsToggleShowsAndClearsTheIndicator) {
  // The form starts with the indicator on: one Ins blanks columns 76 to 78, two bring the word
  // back.
  Script_Scan(Scan_Ins);
  EXPECT_EQ(Run(), kKeysRanOut);
  EXPECT_EQ(Row_Text(24, 76, 78), "   ");
  EXPECT_EQ(Cell_Attr(76, 24), 1 + 16 * 7);

  Restart();
  Script_Scan(Scan_Ins);
  Script_Scan(Scan_Ins);
  EXPECT_EQ(Run(), kKeysRanOut);
  EXPECT_EQ(Row_Text(24, 76, 78), "Ins");
  EXPECT_EQ(Cell_Attr(76, 24), 4 + 16 * 7);
}

TEST_F(SettingsFormTest, EraseAllKeepsTheValuesOfFieldsNotVisitedAfterwards) {
  ConfigImage image = ImageWithMbbsPath("MBBS.CFG");
  WritePString(image.data(), ConfigOffset::BackupPath, 60, "BACKUP");
  WriteFileBytes("VESKA.CFG", ToBytes(image));
  KeyCtrl('E');
  Script_Text("y");
  // Only field 1 loses its value, from MBBS.CFG to empty. BACKUP survives because the cursor did
  // not go to its field after the erase.
  KeyCtrl('Z');  // in field 1, which now stores the empty text
  EXPECT_EQ(Run(), 0);
  const ConfigImage saved = SavedRecord();
  EXPECT_EQ(ReadPString(saved.data(), ConfigOffset::MbbsConfigPath, 60), "");
  EXPECT_EQ(ReadPString(saved.data(), ConfigOffset::BackupPath, 60), "BACKUP");
}

}  // namespace
