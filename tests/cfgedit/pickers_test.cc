// The F10 directory picker and the F9 conference picker.
#include "cfgedit/pickers.h"

#include "cfgedit/form_copies.h"
#include "cfgedit_fixture.h"
#include "shared/cause_line.h"

namespace {

// The arrows take the place of the right frame's double line at column 55, in the first or last
// entry row, when the list goes on in that direction.
constexpr uint8_t kUpArrow = 24, kDownArrow = 25, kDoubleVertical = 186;

// Tests put the two files into the working folder, queue keys and run the utility; when the script
// is used up, screen memory still holds the picker or the form for comparison. The files survive
// Restart, so one board can serve several runs.
class PickerTest : public CfgEditTest {
 protected:
  // VESKA.CFG naming MBBS.CFG, and MBBS.CFG itself.
  void WriteBoard(const MbbsConfig& mbbs, ConfigImage image = ImageWithMbbsPath("MBBS.CFG")) {
    WriteFileBytes("VESKA.CFG", ToBytes(image));
    WriteFileBytes("MBBS.CFG", ToBytes(mbbs));
  }
  // The form's screen with the given keys, the script then running out.
  ScreenShot FormScreenAfter(void (*keys)()) {
    // Restart also empties waits_, so after two calls a test sees the waits of the last run alone.
    // A lambda passed as keys may not capture, since the parameter is a plain function pointer.
    Restart();
    if (keys != nullptr) keys();
    EXPECT_EQ(Run(), kKeysRanOut);
    return TakeScreenShot();
  }
};

std::string EntryLine(const ScreenShot& shot, int entryRow) { return shot.Text(entryRow, 21, 54); }

// An entry fills the 34 columns between the frames: lead, mark, blank, the name padded to 30, and
// trail. A name over 30 characters would make the unsigned padding count wrap.
std::string NormalEntry(const std::string& name, bool marked) {
  return std::string(" ") + (marked ? '*' : ' ') + " " + name + std::string(30 - name.size(), ' ') + " ";
}

// The same 34 columns, with the pointer characters 0x10 and 0x11 in place of the outer blanks.
std::string CurrentEntry(const std::string& name, bool marked) {
  return std::string("\x10") + (marked ? '*' : ' ') + " " + name + std::string(30 - name.size(), ' ') + "\x11";
}

TEST_F(PickerTest, TenDirectoriesFitTheBoxWithoutScrolling) {
  ConfigImage image = ImageWithMbbsPath("MBBS.CFG");
  WriteU8(image.data(), ConfigOffset::DirExcluded + 3, 2);
  // Highest number 9 means ten entries, 0 to 9. Directory d stands on row 6 + d, so DIR 3 is on
  // row 9, DIR 9 on row 15 and the lower frame on row 16.
  WriteBoard(MakeMbbsImage(2451, 9, 5), image);
  Script_Scan(Scan_F10);
  EXPECT_EQ(Run(), kKeysRanOut);
  const ScreenShot shot = TakeScreenShot();

  EXPECT_EQ(shot.Text(2, 20, 55), kDirPickerHeader[0]);
  EXPECT_EQ(shot.Text(3, 20, 55), kDirPickerHeader[1]);
  EXPECT_EQ(shot.Text(4, 20, 55), kDirPickerHeader[2]);
  EXPECT_EQ(shot.Attr(20, 3), 15 + 16 * 4);
  EXPECT_EQ(shot.Char(20, 5), 201);
  EXPECT_EQ(shot.Char(55, 16), 188);
  EXPECT_EQ(shot.Attr(20, 5), 15 + 16 * 1);
  EXPECT_EQ(EntryLine(shot, 6), CurrentEntry("DIR 0", false));
  // Attributes are foreground + 16 * background: the current entry is yellow on black, a marked
  // one elsewhere in the list bright white on red.
  EXPECT_EQ(shot.Attr(21, 6), 14 + 16 * 0);
  EXPECT_EQ(EntryLine(shot, 9), NormalEntry("DIR 3", true));
  EXPECT_EQ(shot.Attr(21, 9), 15 + 16 * 4);
  EXPECT_EQ(EntryLine(shot, 15), NormalEntry("DIR 9", false));
  EXPECT_EQ(shot.Char(55, 6), kDoubleVertical);  // no scroll arrows
  EXPECT_EQ(shot.Char(55, 15), kDoubleVertical);
  EXPECT_EQ(shot.Text(17, 1, 19), "FILESHARING -> Numb");  // the form around the box stays

  // Rows 1, 2, 20 and 22 cleared in black; row 21 keeps the ends of the F9 hint.
  for (int row : {1, 2, 20, 22}) {
    EXPECT_EQ(shot.Text(row, 1, 19), std::string(19, ' ')) << "row " << row;
    EXPECT_EQ(shot.Attr(1, row), 0) << "row " << row;
  }
  EXPECT_EQ(shot.Text(21, 8, 19), " Press F9 to");
  EXPECT_FALSE(Cursor_Visible());
}

TEST_F(PickerTest, FortyOneDirectoriesScrollWithArrows) {
  WriteBoard(MakeMbbsImage(2451, 40, 5));
  Script_Scan(Scan_F10);
  EXPECT_EQ(Run(), kKeysRanOut);
  ScreenShot shot = TakeScreenShot();
  EXPECT_EQ(shot.Char(55, 23), 188);  // 17 rows: box rows 5 to 23
  // Seventeen rows, 6 to 22, show entries 0 to 16; the list goes on below but not above, so the
  // lower arrow alone appears.
  EXPECT_EQ(EntryLine(shot, 22), NormalEntry("DIR 16", false));
  EXPECT_EQ(shot.Char(55, 6), kDoubleVertical);
  EXPECT_EQ(shot.Char(55, 22), kDownArrow);

  Restart();
  Script_Scan(Scan_F10);
  Script_Scan(Scan_End);
  EXPECT_EQ(Run(), kKeysRanOut);
  shot = TakeScreenShot();
  // End brings entries 24 to 40 into the same rows, and the arrow changes to the upper end.
  EXPECT_EQ(EntryLine(shot, 22), CurrentEntry("DIR 40", false));  // the 41st entry is the last
  EXPECT_EQ(shot.Char(55, 6), kUpArrow);
  EXPECT_EQ(shot.Char(55, 22), kDoubleVertical);
}

TEST_F(PickerTest, KeptTogglesReachTheFileWhenTheFormIsSaved) {
  ConfigImage image = ImageWithMbbsPath("MBBS.CFG");
  WriteU8(image.data(), ConfigOffset::DirExcluded + 0, 1);
  WriteU8(image.data(), ConfigOffset::DirExcluded + 7, 2);  // not toggled: keeps its byte
  WriteBoard(MakeMbbsImage(2451, 9, 5), image);
  Script_Scan(Scan_F10);
  // A toggle also moves the cursor on, which is why the Enter that follows lands on directory 1.
  Script_Char(' ');  // directory 0: included again
  Script_Char(13);   // directory 1: excluded, Enter toggles too
  // The first Ctrl-Z keeps the picker's marks and returns to the form, the second saves the form;
  // without the latter the file would not change.
  KeyCtrl('Z');
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  const std::vector<uint8_t> saved = ReadFileBytes("VESKA.CFG");
  EXPECT_EQ(saved[ConfigOffset::DirExcluded + 0], 0);
  EXPECT_EQ(saved[ConfigOffset::DirExcluded + 1], 1);
  EXPECT_EQ(saved[ConfigOffset::DirExcluded + 7], 2);
  EXPECT_EQ(saved[ConfigOffset::DirExcluded + 2], 0);
}

TEST_F(PickerTest, ConferencePickerKeepsItsMarksInTheConferenceTable) {
  WriteBoard(MakeMbbsImage(2451, 3, 80));
  // The scan codes of F1 to F10 are consecutive, so this is F9.
  Script_Scan(Scan_F1 + 8);
  EXPECT_EQ(Run(), kKeysRanOut);
  const ScreenShot shot = TakeScreenShot();
  EXPECT_EQ(shot.Text(2, 20, 55), kConfPickerHeader[0]);
  EXPECT_EQ(shot.Text(4, 20, 55), kConfPickerHeader[2]);
  EXPECT_EQ(EntryLine(shot, 6), CurrentEntry("CONF 0", false));
  EXPECT_EQ(shot.Char(55, 22), kDownArrow);

  Restart();
  Script_Scan(Scan_F1 + 8);
  // The mark must end up at index 80 of the conference table and not of the directory table, which
  // the last two checks tell apart.
  Script_Scan(Scan_End);  // conference 80
  Script_Char(' ');
  KeyCtrl('Z');
  KeyCtrl('Z');
  EXPECT_EQ(Run(), 0);
  const std::vector<uint8_t> saved = ReadFileBytes("VESKA.CFG");
  EXPECT_EQ(saved[ConfigOffset::ConfExcluded + 80], 1);
  EXPECT_EQ(saved[ConfigOffset::DirExcluded + 80], 0);
}

TEST_F(PickerTest, AbortedPickerChangesNothingAndKeptPickerSetsTheChangedFlag) {
  WriteBoard(MakeMbbsImage(2451, 9, 5));
  const ScreenShot form = FormScreenAfter(nullptr);

  // 17 is Ctrl-Q and 27 is Esc. With either, the toggle made first must be gone from Copies as
  // well as from the screen.
  for (uint8_t abortKey : {uint8_t{17}, uint8_t{27}}) {
    Restart();
    Script_Scan(Scan_F10);
    Script_Char(' ');
    Script_Char(abortKey);
    EXPECT_EQ(Run(), kKeysRanOut);
    EXPECT_FALSE(Utility.Changed);
    EXPECT_EQ(Copies.DirExcluded[0], 0);
    const ScreenShot back = TakeScreenShot();
    EXPECT_EQ(back.cells, form.cells);  // the form is back as it was, with its cursor
    EXPECT_EQ(back.cursor.Column, form.cursor.Column);
    EXPECT_EQ(back.cursor.Row, form.cursor.Row);
    EXPECT_EQ(back.cursor.StartLine, form.cursor.StartLine);
    EXPECT_EQ(back.cursor.EndLine, form.cursor.EndLine);
  }

  Restart();
  Script_Scan(Scan_F10);
  // Nothing is toggled here: keeping the picker is enough to set the flag.
  KeyCtrl('Z');
  EXPECT_EQ(Run(), kKeysRanOut);
  EXPECT_TRUE(Utility.Changed);
}

TEST_F(PickerTest, FormAbandonedAfterAKeptPickerWritesNothing) {
  WriteBoard(MakeMbbsImage(2451, 9, 5));
  const std::vector<uint8_t> before = ReadFileBytes("VESKA.CFG");
  Script_Scan(Scan_F10);
  Script_Char(' ');
  KeyCtrl('Z');
  // The kept mark lives in memory until the form is saved, so leaving with Ctrl-Q drops it.
  KeyCtrl('Q');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFileBytes("VESKA.CFG"), before);
}

TEST_F(PickerTest, PickerReadsThePathStoredWhenField1WasLastLeft) {
  WriteBoard(MakeMbbsImage(2451, 9, 5, "A-"), ImageWithMbbsPath("A.CFG"));
  // A.CFG and B.CFG differ in the name prefix alone, so the first entry shown tells which file was
  // opened.
  WriteFileBytes("A.CFG", ToBytes(MakeMbbsImage(2451, 9, 5, "A-")));
  WriteFileBytes("B.CFG", ToBytes(MakeMbbsImage(2451, 9, 5, "B-")));
  Script_Text("b.cfg");  // replaces A.CFG in the field, not yet in its copy
  Script_Scan(Scan_F10);
  EXPECT_EQ(Run(), kKeysRanOut);
  EXPECT_EQ(EntryLine(TakeScreenShot(), 6), CurrentEntry("A-DIR 0", false));

  Restart();
  Script_Text("b.cfg");
  Script_Scan(Scan_F10);
  // Esc closes the first picker so that the next keys reach the form; Down then leaves field 1 and
  // Up returns to it before the picker is opened again.
  Script_Char(27);
  KeyDown();  // leaving field 1 stores B.CFG
  Script_Scan(Scan_Up);
  Script_Scan(Scan_F10);
  EXPECT_EQ(Run(), kKeysRanOut);
  EXPECT_EQ(EntryLine(TakeScreenShot(), 6), CurrentEntry("B-DIR 0", false));
}

TEST_F(PickerTest, MissingMbbsConfigurationShowsOnlyTheBox) {
  WriteFileBytes("VESKA.CFG", ToBytes(ImageWithMbbsPath("NONE.CFG")));
  const ScreenShot form = FormScreenAfter(nullptr);
  std::string causes;
  SetCauseCaptureForTests(&causes);
  const ScreenShot after = FormScreenAfter([] { Script_Scan(Scan_F10); });
  SetCauseCaptureForTests(nullptr);
  // The cause, for standard error once the screen is given back.
  EXPECT_NE(causes.find(": picker not shown: cannot open MBBS configuration file NONE.CFG ("), std::string::npos)
      << causes;
  // The temporary folder's path varies, so just the end of the message is compared.
  EXPECT_TRUE(causes.ends_with("/NONE.CFG): No such file or directory\n")) << causes;

  ASSERT_EQ(waits_.size(), 1u);
  const ScreenShot& box = waits_[0].screen;
  EXPECT_EQ(waits_[0].ms, 1000u);
  // L below is the length of the name: NONE.CFG has 8 characters, so the text takes 8 + 19 = 27
  // columns, 22 to 48, and the frame ends at 8 + 42 = 50.
  EXPECT_EQ(box.Text(10, 22, 48), "NONE.CFG NOT found on disk!");
  EXPECT_EQ(box.Char(50, 9), 187);                       // x2 = L + 42
  EXPECT_EQ(box.Text(2, 20, 55), form.Text(2, 20, 55));  // no picker header
  EXPECT_EQ(after.cells, form.cells);
}

TEST_F(PickerTest, EmptyMbbsPathIsAFileThatCannotBeOpened) {
  WriteFileBytes("VESKA.CFG", ToBytes(DefaultImage()));
  FormScreenAfter([] { Script_Scan(Scan_F10); });
  ASSERT_EQ(waits_.size(), 1u);
  // With no name in front the text shrinks to 19 columns and the frame ends at 0 + 42.
  EXPECT_EQ(waits_[0].screen.Text(10, 22, 40), " NOT found on disk!");
  EXPECT_EQ(waits_[0].screen.Char(42, 9), 187);
}

TEST_F(PickerTest, ShortMbbsConfigurationWarnsAndOpensOnWhatWasRead) {
  const MbbsConfig full = MakeMbbsImage(2451, 2, 5);
  WriteFileBytes("VESKA.CFG", ToBytes(ImageWithMbbsPath("MBBS.CFG")));
  // A name slot is 31 bytes, a length byte and 30 characters, so the cut after 3885 + 31 = 3916
  // bytes leaves the highest number 2 but one name; entries 1 and 2 appear blank.
  WriteFileBytes("MBBS.CFG", std::vector<uint8_t>(full.begin(), full.begin() + 3885 + 31));  // directory 0's name only
  const ScreenShot shot = FormScreenAfter([] { Script_Scan(Scan_F10); });
  ASSERT_EQ(waits_.size(), 1u);
  EXPECT_EQ(waits_[0].screen.Text(10, 17, 50), "MBBS.CFG is corrupt or bad format!");
  EXPECT_EQ(waits_[0].screen.Char(15, 9), 201);
  EXPECT_EQ(waits_[0].screen.Char(53, 9), 187);  // x2 = L + 45
  EXPECT_EQ(EntryLine(shot, 6), CurrentEntry("DIR 0", false));
  EXPECT_EQ(EntryLine(shot, 7), NormalEntry("", false));
  EXPECT_EQ(shot.Char(55, 9), 188);  // three entries: box rows 5 to 9
}

TEST_F(PickerTest, OtherMbbsVersionClearsTheScreenUnderThePicker) {
  // Version 8 brings a warning and a cleared screen, version 7 clears without the warning, and
  // 2451 in the other tests leaves the form standing around the box.
  WriteBoard(MakeMbbsImage(8, 9, 5));
  const ScreenShot form = FormScreenAfter(nullptr);
  const ScreenShot picker = FormScreenAfter([] { Script_Scan(Scan_F10); });
  EXPECT_EQ(picker.Text(3, 1, 19), "QZ-CFG v2.01 needs ");  // the console's warning, under the header
  EXPECT_EQ(picker.Text(8, 1, 19), std::string(19, ' '));   // the form's labels are gone
  EXPECT_EQ(picker.Text(25), std::string(80, ' '));
  EXPECT_EQ(EntryLine(picker, 6), CurrentEntry("DIR 0", false));

  const ScreenShot back = FormScreenAfter([] {
    Script_Scan(Scan_F10);
    Script_Char(27);
  });
  EXPECT_EQ(back.cells, form.cells);

  WriteBoard(MakeMbbsImage(7, 9, 5));
  const ScreenShot quiet = FormScreenAfter([] { Script_Scan(Scan_F10); });
  EXPECT_EQ(quiet.Text(3, 1, 19), std::string(19, ' '));
  EXPECT_EQ(quiet.Text(8, 1, 19), std::string(19, ' '));
}

}  // namespace
