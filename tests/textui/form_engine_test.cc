// The form field engine driven by scripted keys on the screen memory: the
// fields as the screen shows them, the bound variables, the prompts on the
// message row and the programming errors.
#include "textui/form_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form_script.h"
#include "shared/clock.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "textui/beep.h"
#include "textui/keys.h"
#include "textui/screen.h"

namespace {

// The engine shows unused positions of a field as this byte, a small dot in code page 437. Fill(3)
// + "10" is thus a right-justified field of width 5 that holds two digits.
std::string Fill(int n) { return std::string(n, '\xF9'); }

const uint8_t kMessageRow = 23;
// Padded to the full 80 columns because it is compared with a whole row of the screen.
const std::string kMessageRowBefore = Pad_String("  status text under the prompts", 80, ' ');
const std::string kInvalidNumber = "Invalid number - press any key ... and make correction!";
const std::string kRange0To65535 = "Error value must be in the range 0 to 65535 - press any key & correct";
const std::string kRange5To10 = "Error value must be in the range 5 to 10 - press any key & correct";
const std::string kEraseAll = "Erase all entries!  Are you sure? (Y/N)";

// Every text seen on the message row while a key was read, and its colours.
std::vector<std::string> PromptsSeen;
std::vector<uint8_t> PromptAttrs;

// Runs as the key filter, while a key is being read. A prompt is on the row just until its key is
// answered and the row is then restored, so looking after Process_Fields has ended would find
// nothing. The ordinary status text is passed over, which leaves the prompts in the order they
// came up.
void Note_Message_Row(uint8_t&) {
  const std::string row = Row_Text(kMessageRow);
  if (row == kMessageRowBefore) return;
  PromptsSeen.push_back(row);
  // Both ends of the row are noted, so a prompt that coloured just its own text and not the full
  // row would be caught.
  PromptAttrs.push_back(Cell_Attr(1, kMessageRow));
  PromptAttrs.push_back(Cell_Attr(80, kMessageRow));
}

// Columns and rows count from 1. The first entry of kPlaces is a filler, so that a field id can be
// used directly as the index.
struct FieldPlace {
  uint8_t column, row, width;
};
// The test form: a path field, a free text field and two right-justified
// word fields, linked in a ring as the settings form links its fields.
const FieldPlace kPlaces[5] = {{0, 0, 0}, {33, 4, 10}, {33, 5, 5}, {61, 17, 5}, {61, 18, 2}};

// One scripted run: the set-up, the keys and what must be true afterwards. The rows name their
// members, and C++ wants those names in the order of declaration, so a new member has to be placed
// with that in mind. An expectation left unset is skipped, which lets a row state just what it is
// about.
struct FormCase {
  const char* name;
  std::vector<ScriptedInput> keys;
  uint8_t start = 1;
  // These options reach fields 1 and 2 alone: Build gives the two word fields their own options
  // afterwards.
  uint16_t defaults = kOptAllowEmpty | kOptEraseOnFirstKey;
  bool escExit = false;
  bool mouse = false;
  std::string path = "C:\\BBS\\";
  std::string text = "AB";
  uint16_t word = 10;
  // Called at the end of Build, when the fields exist, so it can link a field anew or set a hook.
  // It is handed the bound variables themselves, so a hook that captures one by reference can
  // change what the form is editing.
  std::function<void(std::string& path, std::string& text)> tweak;  // after the set-up

  // Expected (unset = not checked).
  std::optional<bool> ended;  // Process_Fields returned before the keys ran out
  std::optional<uint8_t> current;
  // What the screen shows, dots included. It may differ from the variables below: typed text stays
  // in the field and reaches its variable when the field is left or the form accepted.
  std::optional<std::string> shown1, shown2, shown3, shown4;
  std::optional<std::string> path_var, text_var;
  std::optional<uint16_t> word_var;
  std::optional<uint8_t> cursor_column;
  std::optional<int> beeps;
  std::optional<std::vector<std::string>> prompts;  // uncentred texts, in order
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FormScenario : public ::testing::TestWithParam<FormCase> {
 protected:
  // The form writes back into these variables when it stores a field, so they are members of the
  // fixture and outlive the run.
  std::string path, text;
  uint16_t word = 0, small = 7;

  // Screen, form table, hook and prompt lists are shared by the tests of this process, so each
  // case starts by resetting them. The status text is written last, onto the fresh screen, since
  // it is what the case must find there at the end. Sleeping is replaced by nothing, so that waits
  // in the engine take no time.
  void SetUp() override {
    SetSleepForTests([](uint32_t) {});
    Reset_Text_Mode_For_Tests();
    Reset_Form_Engine();
    Key_Filter_Hook = Note_Message_Row;
    PromptsSeen.clear();
    PromptAttrs.clear();
    Write_At(1, kMessageRow, 7, 0, kMessageRowBefore);
  }
  void TearDown() override { SetSleepForTests(nullptr); }

  // Create_Fields has to come first, as the other calls stop with an error before it. The default
  // options are set before the fields are added, because a field takes the defaults in force when
  // it is set up. The tweak comes last so that it can override anything done here.
  void Build(const FormCase& c) {
    path = c.path;
    text = c.text;
    word = c.word;
    Create_Fields(4);
    Set_Default_Options(c.defaults);
    Set_Esc_Exit(c.escExit);
    Set_Beep(true);
    for (uint8_t id = 1; id <= 4; ++id) {
      // The links form a ring: the field before 1 is 4 and the one after 4 is 1. Up and previous
      // share a link here, and so do down and next, so Down and Tab lead to the same field.
      const uint8_t before = id == 1 ? 4 : id - 1, after = id == 4 ? 1 : id + 1;
      Add_Field(id, before, after, before, after, kPlaces[id].column, kPlaces[id].row);
    }
    // The ten "!" make the field ten wide and turn typed letters into capitals, while the "*" of
    // field 2 takes them as typed. The 60 and the 5 are the capacities of the variables, which may
    // be larger than the field.
    Set_String_Field(1, path, 60, std::string(10, '!'));
    Set_String_Field(2, text, 5, "*****");
    // No picture and limits of 0 and 0 stand for the full range: five digits, 0 to 65535.
    Set_Word_Field(3, word, "", 0, 0);
    // The options given here replace the defaults instead of adding to them. Field 3 therefore
    // loses AllowEmpty, which is why an emptied number cannot be left, and it is not erased by the
    // first key either: typing 5 after "10" gives "105".
    Set_Field_Options(3, kOptRightJustify, Open_Set(), Open_Set());
    // A field with limits of its own, 5 to 10; the starting value 7 lies inside them, so the field
    // can be left untouched.
    Set_Word_Field(4, small, "##", 5, 10);
    Set_Field_Options(4, kOptRightJustify, Open_Set(), Open_Set());
    if (c.tweak) c.tweak(path, text);
  }

  // Process_Fields returns when the form ends. When the script runs out first, the exception
  // carries control out of the waiting engine and leaves screen and table as the last key made
  // them, which is the state most cases want to look at.
  static bool Run(uint8_t start) {
    try {
      Process_Fields(start);
      return true;
    } catch (const KeyScriptExhausted&) {
      return false;
    }
  }

  static std::string Shown(uint8_t id) {
    const FieldPlace& p = kPlaces[id];
    // The last column is included, hence the - 1: field 1 covers columns 33 to 42.
    return Row_Text(p.row, p.column, p.column + p.width - 1);
  }
};

TEST_P(FormScenario, KeysInScreenAndVariablesOut) {
  const FormCase& c = GetParam();
  Build(c);
  Script_Mouse_Present(c.mouse);
  Script_Inputs(c.keys);
  // Counting starts after the set-up, so the beeps are those caused by the scripted keys.
  Reset_Beep_Count();
  const bool ended = Run(c.start);

  // The condition asks whether the expectation is set, not whether it is true: .ended = false is
  // still checked.
  if (c.ended) EXPECT_EQ(ended, *c.ended);
  if (c.current) EXPECT_EQ(FormTable.CurrentField, *c.current);
  // Entry 0 is a null pointer that the loop from 1 does not touch, so the ids match the index here
  // as in kPlaces.
  const std::optional<std::string>* shown[5] = {nullptr, &c.shown1, &c.shown2, &c.shown3, &c.shown4};
  for (uint8_t id = 1; id <= 4; ++id) {
    if (*shown[id]) EXPECT_EQ(Shown(id), **shown[id]) << "field " << int(id);
  }
  if (c.path_var) EXPECT_EQ(path, *c.path_var);
  if (c.text_var) EXPECT_EQ(text, *c.text_var);
  if (c.word_var) EXPECT_EQ(word, *c.word_var);
  if (c.cursor_column) EXPECT_EQ(Cursor_State().Column, *c.cursor_column);
  if (c.beeps) EXPECT_EQ(Beep_Count(), *c.beeps);
  if (c.prompts) {
    std::vector<std::string> centred;
    for (const std::string& p : *c.prompts) centred.push_back(Centre_String(p, 80, ' '));
    // The whole lists are compared, so a prompt too many, a missing one or a wrong order fails as
    // well as a wrong text.
    EXPECT_EQ(PromptsSeen, centred);
    for (uint8_t attr : PromptAttrs) EXPECT_EQ(attr, Make_Attr(14, 4));
  }
  // Whatever happened, the message row is back as it was, the current field
  // stands in active colours with the cursor on its row, the others inactive.
  EXPECT_EQ(Row_Text(kMessageRow), kMessageRowBefore);
  // The field that should be active is taken from FormTable and not from the case, so the colours
  // are checked even in rows that leave current unset.
  for (uint8_t id = 1; id <= 4; ++id) {
    const bool active = id == FormTable.CurrentField;
    EXPECT_EQ(Cell_Attr(kPlaces[id].column, kPlaces[id].row), active ? Make_Attr(15, 1) : Make_Attr(1, 7))
        << "field " << int(id);
  }
  EXPECT_EQ(Cursor_State().Row, kPlaces[FormTable.CurrentField].row);
}

// A list that is set but empty, which checks that no prompt came up; leaving prompts unset would
// check nothing.
const std::vector<std::string> kNoPrompt;

// The last key often answers a prompt: in EmptyWordFieldRefused ^Y empties the field, Down is
// refused, and "x" closes the message and is not typed. In a left-justified field the cursor
// stands after the text: "C:\BBS\" from column 33 puts it on 40. In a right-justified one it
// stands on the last character, column 65 for field 3. There "5" turns "10" into "105", and
// Backspace takes the character before the cursor, the 0, leaving "15".
INSTANTIATE_TEST_SUITE_P(
    Engine, FormScenario,
    ::testing::Values(
        // Drawing at the start.
        FormCase{.name = "StartShowsEveryField",
                 .keys = {},
                 .ended = false,
                 .current = 1,
                 .shown1 = "C:\\BBS\\" + Fill(3),
                 .shown2 = "AB" + Fill(3),
                 .shown3 = Fill(3) + "10",
                 .shown4 = Fill(1) + "7",
                 .cursor_column = 40},

        // An empty word field cannot be left; Esc at the prompt restores it.
        FormCase{.name = "EmptyWordFieldRefused",
                 .keys = {kCtrlY, kDown, T("x")},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = Fill(5),
                 .word_var = 10,
                 .beeps = 1,
                 .prompts = {{kInvalidNumber}}},
        FormCase{.name = "EmptyWordFieldEscRestores",
                 .keys = {kCtrlY, kDown, kEsc},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = Fill(3) + "10",
                 .word_var = 10,
                 .cursor_column = 65,
                 .prompts = {{kInvalidNumber}}},
        FormCase{.name = "EmptyWordFieldEscThenLeave",
                 .keys = {kCtrlY, kDown, kEsc, kDown},
                 .start = 3,
                 .ended = false,
                 .current = 4,
                 .word_var = 10},

        // Numbers the validation refuses, and one it takes.
        FormCase{.name = "Word65536",
                 .keys = {kCtrlY, T("65536"), kDown, T("x")},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = "65536",
                 .word_var = 10,
                 .prompts = {{kRange0To65535}}},
        FormCase{.name = "WordMinusOne",
                 .keys = {kCtrlY, T("-1"), kDown, T("x")},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = Fill(3) + "-1",
                 .prompts = {{kRange0To65535}}},
        FormCase{.name = "Word1E3",
                 .keys = {kCtrlY, T("1E3"), kDown, T("x")},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = Fill(2) + "1E3",
                 .prompts = {{kInvalidNumber}}},
        FormCase{.name = "WordLoneMinus",
                 .keys = {kCtrlY, T("-"), kDown, T("x")},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = Fill(4) + "-",
                 .prompts = {{kInvalidNumber}}},
        FormCase{.name = "WordRangeEscReloads",
                 .keys = {kCtrlY, T("65536"), kTab, kEsc},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .shown3 = Fill(3) + "10",
                 .word_var = 10,
                 .prompts = {{kRange0To65535}}},
        FormCase{.name = "WordOwnLimits",
                 .keys = {kCtrlY, T("11"), kDown, T("x")},
                 .start = 4,
                 .ended = false,
                 .current = 4,
                 .shown4 = "11",
                 .prompts = {{kRange5To10}}},
        FormCase{.name = "WordStored",
                 .keys = {kCtrlY, T("65535"), kDown},
                 .start = 3,
                 .ended = false,
                 .current = 4,
                 .shown3 = "65535",
                 .word_var = 65535,
                 .prompts = kNoPrompt},
        FormCase{.name = "WordFullStopIgnoredSilently",
                 .keys = {kCtrlY, T("1.2")},
                 .start = 3,
                 .ended = false,
                 .shown3 = Fill(3) + "12",
                 .beeps = 0},
        FormCase{.name = "WordLetterBeeps",
                 .keys = {T("a")},
                 .start = 3,
                 .ended = false,
                 .shown3 = Fill(3) + "10",
                 .beeps = 1},

        // The right-justified word field: typing grows the text to the left.
        FormCase{.name = "RightJustifiedType",
                 .keys = {T("5")},
                 .start = 3,
                 .ended = false,
                 .shown3 = Fill(2) + "105",
                 .cursor_column = 65},
        FormCase{.name = "RightJustifiedBackspace",
                 .keys = {T("5"), kBackspace},
                 .start = 3,
                 .ended = false,
                 .shown3 = Fill(3) + "15",
                 .cursor_column = 65},
        FormCase{.name = "RightJustifiedFrontOfText",
                 .keys = {kHome, T("7")},
                 .start = 3,
                 .ended = false,
                 .shown3 = Fill(2) + "710",
                 .cursor_column = 63},
        FormCase{.name = "RightJustifiedDel",
                 .keys = {kDel, T("4"), kTab},
                 .start = 3,
                 .ended = false,
                 .current = 4,
                 .shown3 = Fill(3) + "14",
                 .word_var = 14},
        FormCase{.name = "RightJustifiedOvertypeInFront",
                 .keys = {kIns, kHome, T("3")},
                 .start = 3,
                 .ended = false,
                 .shown3 = Fill(2) + "310",
                 .cursor_column = 63},

        // EraseOnFirstKey with a "!" path field.
        FormCase{.name = "EraseOnFirstKey",
                 .keys = {T("x")},
                 .ended = false,
                 .shown1 = "X" + Fill(9),
                 .path_var = "C:\\BBS\\",
                 .cursor_column = 34},
        FormCase{.name = "EraseOnFirstKeyStoredOnLeave",
                 .keys = {T("x"), kTab},
                 .ended = false,
                 .current = 2,
                 .path_var = "X"},
        FormCase{
            .name = "EndFirstThenAppend", .keys = {kEnd, T("x")}, .ended = false, .shown1 = "C:\\BBS\\X" + Fill(2)},
        FormCase{.name = "EraseAgainAfterReentering",
                 .keys = {kEnd, T("x"), kDown, kUp, T("d")},
                 .ended = false,
                 .current = 1,
                 .shown1 = "D" + Fill(9),
                 .path_var = "C:\\BBS\\X"},

        // A full left-justified field in insert and in overtype mode.
        FormCase{.name = "FullFieldInsertBeeps",
                 .keys = {kHome, T("x")},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .text = "ABCDE",
                 .ended = false,
                 .shown2 = "ABCDE",
                 .cursor_column = 33,
                 .beeps = 1},
        FormCase{.name = "FullFieldOvertypeReplaces",
                 .keys = {kIns, kHome, T("x")},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .text = "ABCDE",
                 .ended = false,
                 .shown2 = "xBCDE",
                 .cursor_column = 34,
                 .beeps = 0},
        FormCase{.name = "OvertypeStopsOnLastPosition",
                 .keys = {kIns, kEnd, T("yz")},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .text = "ABCDE",
                 .ended = false,
                 .shown2 = "ABCDz",
                 .cursor_column = 37},
        FormCase{.name = "InsertInMiddle",
                 .keys = {kLeft, T("x")},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .ended = false,
                 .shown2 = "AxB" + Fill(2),
                 .cursor_column = 35},
        FormCase{.name = "BackspaceAndLeftOnFirstPosition",
                 .keys = {kHome, kBackspace, kLeft},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .ended = false,
                 .shown2 = "AB" + Fill(3),
                 .cursor_column = 33,
                 .beeps = 0},
        FormCase{.name = "DelUnderCursor",
                 .keys = {kHome, kDel},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .ended = false,
                 .shown2 = "B" + Fill(4),
                 .cursor_column = 33},
        FormCase{.name = "RightStopsAfterText",
                 .keys = {kHome, kRight, kRight, kRight, kRight},
                 .start = 2,
                 .defaults = kOptAllowEmpty,
                 .ended = false,
                 .cursor_column = 35},
        FormCase{.name = "EnteringKeepsCursor",
                 .keys = {kLeft, kDown, kUp},
                 .start = 2,
                 .ended = false,
                 .current = 2,
                 .cursor_column = 34},
        FormCase{.name = "AutoAdvance",
                 .keys = {T("abcde")},
                 .start = 2,
                 .defaults = kOptAllowEmpty | kOptAutoAdvance,
                 .text = "",
                 .ended = false,
                 .current = 3,
                 .text_var = "abcde"},

        // ^Y and ^E.
        FormCase{.name = "CtrlYErasesField",
                 .keys = {kCtrlY},
                 .start = 2,
                 .ended = false,
                 .shown2 = Fill(5),
                 .text_var = "AB",
                 .cursor_column = 33},
        FormCase{.name = "CtrlEYes",
                 .keys = {kCtrlE, T("y")},
                 .start = 2,
                 .ended = false,
                 .current = 1,
                 .shown1 = Fill(10),
                 .shown2 = Fill(5),
                 .shown3 = Fill(5),
                 .shown4 = Fill(2),
                 .path_var = "C:\\BBS\\",
                 .text_var = "AB",
                 .word_var = 10,
                 .cursor_column = 33,
                 .prompts = {{kEraseAll}}},
        FormCase{.name = "CtrlEOtherAnswer",
                 .keys = {kCtrlE, T("n")},
                 .start = 2,
                 .ended = false,
                 .current = 2,
                 .shown1 = "C:\\BBS\\" + Fill(3),
                 .shown2 = "AB" + Fill(3),
                 .prompts = {{kEraseAll}}},
        FormCase{.name = "CtrlEThenAcceptStoresCurrentOnly",
                 .keys = {kCtrlE, T("Y"), kCtrlZ},
                 .start = 2,
                 .ended = true,
                 .path_var = "",
                 .text_var = "AB",
                 .word_var = 10},

        // Ending the form.
        FormCase{.name = "EscWithEscExit",
                 .keys = {T("q"), kEsc},
                 .escExit = true,
                 .ended = true,
                 .shown1 = "Q" + Fill(9),
                 .path_var = "C:\\BBS\\"},
        FormCase{.name = "EscWithoutEscExit", .keys = {kEsc}, .ended = false, .beeps = 1},
        FormCase{.name = "RightButtonWithEscExit",
                 .keys = {Button(Mouse_Right_Button)},
                 .escExit = true,
                 .mouse = true,
                 .ended = true},
        FormCase{.name = "TypedAUmlautIsNoButton",
                 .keys = {T("\x84")},
                 .start = 2,
                 .escExit = true,
                 .mouse = true,
                 .ended = false,
                 .shown2 = "\x84" + Fill(4)},
        FormCase{.name = "AcceptStoresCurrent", .keys = {T("q"), kCtrlZ}, .start = 2, .ended = true, .text_var = "q"},
        FormCase{.name = "AcceptRefusedByValidation",
                 .keys = {kCtrlY, kCtrlZ, T("x")},
                 .start = 3,
                 .ended = false,
                 .current = 3,
                 .word_var = 10,
                 .beeps = 2,
                 .prompts = {{kInvalidNumber}}},
        FormCase{.name = "LinkZeroEndsForm",
                 .keys = {T("q"), kTab},
                 .start = 2,
                 .tweak = [](std::string&, std::string&) { Add_Field(2, 1, 0, 1, 0, 33, 5); },
                 .ended = true,
                 .text_var = "q"},

        // Moving between fields.
        FormCase{.name = "ShiftTabGoesBack", .keys = {kShiftTab}, .start = 2, .ended = false, .current = 1},
        FormCase{
            .name = "TypedARingIsTyped", .keys = {T("\x8f")}, .ended = false, .current = 1, .shown1 = "\x8f" + Fill(9)},
        FormCase{.name = "TypedUUmlautUpperCased", .keys = {T("\x81")}, .ended = false, .shown1 = "\x9a" + Fill(9)},
        // Alt-9 gives 134, the code of the letter a-ring, which the key table types.
        FormCase{.name = "AltNineTypesARing",
                 .keys = {X(Scan_Alt_9)},
                 .start = 2,
                 .ended = false,
                 .shown2 = "\x86" + Fill(4),
                 .beeps = 0},
        FormCase{.name = "AltNineUpperCasedInPathField",
                 .keys = {X(Scan_Alt_9)},
                 .ended = false,
                 .shown1 = "\x8f" + Fill(9),
                 .beeps = 0},
        FormCase{.name = "CtrlLeftAndRight",
                 .keys = {X(Scan_Ctrl_Right), X(Scan_Ctrl_Right), X(Scan_Ctrl_Left)},
                 .ended = false,
                 .current = 2},
        FormCase{.name = "EnterAndTabGoOn", .keys = {kEnter, kTab, kTab}, .ended = false, .current = 4},
        FormCase{.name = "UpWrapsToLast", .keys = {kUp}, .ended = false, .current = 4},
        FormCase{.name = "MouseDownMoves", .keys = {Wheel(1)}, .mouse = true, .ended = false, .current = 2},
        FormCase{.name = "UnknownKeyBeeps", .keys = {kF1}, .ended = false, .current = 1, .beeps = 1},

        // Hooks.
        FormCase{
            .name = "KeyTurnedIntoZero",
            .keys = {T("z")},
            .start = 2,
            .tweak =
                [](std::string&, std::string&) {
                  // A key set to 0 is swallowed: nothing is typed, there is no beep and the field
                  // stays current.
                  Set_Key_Hook([](uint8_t& key, uint8_t&, uint8_t&) {
                    if (key == 'z') key = 0;
                  });
                },
            .ended = false,
            .current = 2,
            .shown2 = "AB" + Fill(3),
            .beeps = 0},
        FormCase{
            .name = "KeyHookReloadsField",
            .keys = {T("q"), kF1},
            .start = 2,
            .tweak =
                [](std::string&, std::string& t) {
                  // The hook writes to the bound variable and then asks for a reload, so the field
                  // takes "NEW" and the "q" typed before is lost. The cursor goes behind the new
                  // text, 33 + 3 = 36.
                  Set_Key_Hook([&t](uint8_t& key, uint8_t&, uint8_t& action) {
                    if (key == Key_F1) {
                      t = "NEW";
                      // F1 is unknown to the engine and would beep if it were passed on, so a hook
                      // that has dealt with it sets it to 0.
                      key = 0;
                      action = kActionReloadField;
                    }
                  });
                },
            .ended = false,
            .shown2 = "NEW" + Fill(2),
            .cursor_column = 36},
        FormCase{
            .name = "KeyHookAction99Ends",
            .keys = {T("q"), kF1},
            .start = 2,
            .tweak =
                [](std::string&, std::string&) {
                  // The key is left as F1 here, yet there is no beep and the form ends: the action
                  // takes precedence over the key. The fields are loaded again from their
                  // variables first, so the typed "q" is neither stored nor shown.
                  Set_Key_Hook([](uint8_t& key, uint8_t&, uint8_t& action) {
                    if (key == Key_F1) action = kActionReloadAllEnd;
                  });
                },
            .ended = true,
            .shown2 = "AB" + Fill(3),
            .text_var = "AB",
            .beeps = 0},
        FormCase{
            .name = "KeyHookNamesField",
            .keys = {kF1},
            .tweak =
                [](std::string&, std::string&) {
                  // The second argument is the field to go to. Writing 4 into it jumps there from
                  // field 1 directly, past the links, and with the key set to 0 nothing else
                  // happens.
                  Set_Key_Hook([](uint8_t& key, uint8_t& field, uint8_t&) {
                    if (key == Key_F1) {
                      key = 0;
                      field = 4;
                    }
                  });
                },
            .ended = false,
            .current = 4},
        FormCase{
            .name = "LeaveHookRedirectsAndReloads",
            .keys = {T("x"), kDown},
            .start = 2,
            .tweak =
                [](std::string&, std::string& t) {
                  // Called as a field is being left, with that field's id in the first argument.
                  // Down would lead from 2 to 3, but the 1 written back sends the form to field 1.
                  // The reload applies to the field that is left: 2 shows "L", and since the
                  // variable holds "L" as well, the typed "x" does not overwrite what the hook put
                  // there.
                  Set_Leave_Hook([&t](uint8_t& field, uint8_t& action) {
                    // Without this test the hook would redirect and reload on leaving any other
                    // field too.
                    if (field == 2) {
                      t = "L";
                      action = kActionReloadField;
                      field = 1;
                    }
                  });
                },
            .ended = false,
            .current = 1,
            .shown2 = "L" + Fill(4),
            .text_var = "L"}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// ---- Set-up ----

class FormSetUp : public ::testing::Test {
 protected:
  // Form table and screen are global, so fields created by one test would still be there in the
  // next without these resets.
  void SetUp() override {
    Reset_Text_Mode_For_Tests();
    Reset_Form_Engine();
  }
};

// The picture and limits handed to Set_Word_Field, followed by those the field record must hold
// after it.
struct WordLimitsCase {
  const char* name;
  std::string picture;
  uint16_t minimum, maximum;
  uint16_t expectedMinimum, expectedMaximum;
  std::string expectedPicture;
};

// A maximum below the minimum is replaced by 65535, while the minimum stands: 10 and 5 become 10
// to 65535. Limits of 0 and 0 likewise open the full range. Equal limits are kept, so 7 and 7
// allow the one value. An empty picture becomes five "#", enough for the digits of 65535.
TEST_F(FormSetUp, WordFieldLimits) {
  const WordLimitsCase cases[] = {
      {"zero and zero", "", 0, 0, 0, 65535, "#####"},
      {"minimum above maximum", "", 10, 5, 10, 65535, "#####"},
      {"both given", "###", 5, 100, 5, 100, "###"},
      {"equal limits", "##", 7, 7, 7, 7, "##"},
  };
  for (const WordLimitsCase& c : cases) {
    // Each row creates its fields anew, so nothing of the row before it may remain.
    Reset_Form_Engine();
    uint16_t value = 0;
    Create_Fields(1);
    Add_Field(1, 1, 1, 1, 1, 10, 10);
    Set_Word_Field(1, value, c.picture, c.minimum, c.maximum);
    const FieldRecord& f = Field_Record(1);
    EXPECT_EQ(f.Minimum, c.expectedMinimum) << c.name;
    EXPECT_EQ(f.Maximum, c.expectedMaximum) << c.name;
    EXPECT_EQ(f.Picture, c.expectedPicture) << c.name;
    // The capacity follows from the picture actually used, also when the caller gave none: 5 for
    // the first row.
    EXPECT_EQ(f.Capacity, c.expectedPicture.size()) << c.name;
    EXPECT_EQ(f.Kind, kFieldWord) << c.name;
  }
}

// With ZeroBlank a value of 0 gives an empty field, without it the digit 0. The text is made when
// the variable is bound, so changing the defaults between the two fields affects the second alone.
TEST_F(FormSetUp, WordFieldTextFollowsZeroBlank) {
  uint16_t zero = 0;
  Create_Fields(2);
  Add_Field(1, 2, 2, 2, 2, 10, 10);
  Set_Word_Field(1, zero, "", 0, 0);  // default options: AllowEmpty and ZeroBlank
  EXPECT_EQ(Field_Record(1).Text, "");
  Set_Default_Options(kOptAllowEmpty);
  Add_Field(2, 1, 1, 1, 1, 10, 11);
  Set_Word_Field(2, zero, "", 0, 0);
  EXPECT_EQ(Field_Record(2).Text, "0");
}

TEST_F(FormSetUp, FieldOptionsExcludeFullStopOnlyForOpenSet) {
  uint16_t value = 0;
  Create_Fields(1);
  Add_Field(1, 1, 1, 1, 1, 10, 10);
  Set_Word_Field(1, value, "", 0, 0);
  // For a word field an open set of excluded characters is turned into one holding the full stop,
  // which is why typing "1.2" in the form above leaves "12". The call also makes the text again
  // under the new options: it was empty under the defaults and becomes "0".
  Set_Field_Options(1, kOptRightJustify, Open_Set(), Open_Set());
  CharSet onlyFullStop;
  onlyFullStop.set('.');
  EXPECT_EQ(Field_Record(1).Excluded, onlyFullStop);
  EXPECT_TRUE(Field_Record(1).RightJustify);
  EXPECT_FALSE(Field_Record(1).AllowEmpty);
  EXPECT_EQ(Field_Record(1).Text, "0");  // ZeroBlank is off now
  CharSet minus;
  minus.set('-');
  // A set that is not open is taken exactly as given: the minus is excluded and the full stop is
  // no longer added.
  Set_Field_Options(1, 0, Open_Set(), minus);
  EXPECT_EQ(Field_Record(1).Excluded, minus);
}

TEST_F(FormSetUp, LinksAboveFieldCountIgnored) {
  Create_Fields(3);
  Add_Field(1, 2, 3, 2, 3, 1, 1);
  // The links come in the order up, down, previous, next. With three fields, 4 and 9 name no
  // field, so up and down keep the 2 and 3 of the first call. 0 is accepted, as it marks a link
  // that ends the form, and so is 2. The position is taken over even though two of the links were
  // not.
  Add_Field(1, 4, 9, 0, 2, 5, 6);
  const FieldRecord& f = Field_Record(1);
  EXPECT_EQ(f.UpLink, 2);
  EXPECT_EQ(f.DownLink, 3);
  EXPECT_EQ(f.PrevLink, 0);
  EXPECT_EQ(f.NextLink, 2);
  EXPECT_EQ(f.Column, 5);
  EXPECT_EQ(f.Row, 6);
}

// The picture lets three characters into the field, but the variable was bound with a capacity of
// 1, so storing "YES" keeps "Y". The cut happens in Store_Field, not while typing.
TEST_F(FormSetUp, StoringCutsToTheVariablesCapacity) {
  std::string letter = "N";
  Create_Fields(1);
  Add_Field(1, 1, 1, 1, 1, 10, 10);
  Set_String_Field(1, letter, 1, "!!!");
  Field_Record(1).Text = "YES";
  Store_Field(1);
  EXPECT_EQ(letter, "Y");
}

// 14 is the largest count allowed; 15 stops with error 1, as the table of programming errors below
// shows.
TEST_F(FormSetUp, CreateFieldsFourteen) {
  Create_Fields(14);
  EXPECT_EQ(FormTable.FieldCount, 14);
  EXPECT_TRUE(FormTable.FieldsCreated);
  EXPECT_EQ(FormTable.Fields.size(), 14u);
}

// Insert mode is on when a form starts, so the first Ins reports false, and three presses leave it
// off. The keys then run out, which ends the first run by exception.
TEST_F(FormSetUp, InsertHookFollowsInsAndStartShapeIsInsert) {
  std::string text = "AB";
  std::vector<bool> states;
  Create_Fields(1);
  Add_Field(1, 1, 1, 1, 1, 10, 10);
  Set_String_Field(1, text, 5, "*****");
  Set_Insert_Hook([&states](bool on) { states.push_back(on); });
  Script_Inputs({kIns, kIns, kIns});
  EXPECT_THROW(Process_Fields(1), KeyScriptExhausted);
  EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(FormTable.InsertMode);

  // Both shapes are read from the cursor itself, so the test does not depend on particular scan
  // lines. The normal shape is set again before the second run, so that an insert shape found
  // afterwards must come from Process_Fields.
  Normal_Cursor();
  const CursorState normal = Cursor_State();
  Insert_Cursor();
  const CursorState insert = Cursor_State();
  Normal_Cursor();
  // The first run left insert mode off, yet this one must show the insert cursor again. Esc with
  // EscExit on ends it by a normal return.
  Script_Inputs({kEsc});
  Set_Esc_Exit(true);
  Process_Fields(0);
  EXPECT_EQ(Cursor_State().StartLine, insert.StartLine);
  EXPECT_EQ(Cursor_State().EndLine, insert.EndLine);
  // If both shapes were the same, the two checks above would prove nothing.
  EXPECT_NE(insert.StartLine, normal.StartLine);
}

// A folder counts as existing when its name has no separator at the end, and the empty name finds
// nothing. The last line repeats the check with DOS separators.
TEST(FileExists, FindsFilesAndDirectories) {
  EXPECT_TRUE(File_Exists(QZ_SOURCE_DIR "/CMakeLists.txt"));
  EXPECT_TRUE(File_Exists(QZ_SOURCE_DIR "/textui"));
  EXPECT_FALSE(File_Exists(QZ_SOURCE_DIR "/no such file here"));
  EXPECT_FALSE(File_Exists(""));
  // A name that ends in a separator names no entry: the search finds nothing.
  EXPECT_FALSE(File_Exists(QZ_SOURCE_DIR "/textui/"));
  EXPECT_FALSE(File_Exists(QZ_SOURCE_DIR "\\textui\\"));
}

// ---- Programming errors ----

struct ErrorCase {
  const char* name;
  // Makes the faulty call, together with any valid call it needs first: each row begins with an
  // empty form table, and the row "before Create_Fields" depends on that.
  std::function<void()> call;
  // The message without its padding; its length also tells where the highlighted part of the row
  // must end.
  std::string text;
};

// A misuse of the form calls is a programming error and not user input: the text appears on row 12
// and the program stops with code 1. The limits are tested one step outside: 15 fields for 14, id
// 4 of 3, column 81 of 80 and row 26 of 25.
TEST_F(FormSetUp, ProgrammingErrorsShowTextAndExitOne) {
  // Being static, it can be used in the lambdas of the table without a capture.
  static std::string variable;
  const ErrorCase cases[] = {
      {"count above 14", [] { Create_Fields(15); },
       "Error 1: Invalid value of 15 in Create_Fields with a MaxInputFields of 14"},
      {"count 0", [] { Create_Fields(0); }, "Error 1: Invalid value of 0 in Create_Fields with a MaxInputFields of 14"},
      {"before Create_Fields", [] { Add_Field(1, 1, 1, 1, 1, 1, 1); },
       "Error 3 : Field operation not allowed before before Create_Fields"},
      {"id 0",
       [] {
         Create_Fields(3);
         Add_Field(0, 1, 1, 1, 1, 1, 1);
       },
       "Error 4 : Field ID: 0 out of range"},
      {"id above count",
       [] {
         Create_Fields(3);
         Set_String_Field(4, variable, 10, "!!");
       },
       "Error 4 : Field ID: 4 out of range"},
      {"column 81",
       [] {
         Create_Fields(3);
         Add_Field(2, 1, 1, 1, 1, 81, 4);
       },
       "Error 6 : Invalid X or Y value defined in Add_Field ID: 2"},
      {"row below the screen",
       [] {
         Create_Fields(3);
         Add_Field(3, 1, 1, 1, 1, 1, 26);
       },
       "Error 6 : Invalid X or Y value defined in Add_Field ID: 3"},
  };
  for (const ErrorCase& c : cases) {
    Reset_Text_Mode_For_Tests();
    Reset_Form_Engine();
    // A key is queued beforehand so that the last check can tell whether the error display read
    // one. An error that waited for a key would have taken it.
    Script_Text("k");
    try {
      c.call();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 1) << c.name;
    }
    EXPECT_EQ(Row_Text(12), Pad_String(c.text, 80, ' ')) << c.name;
    EXPECT_EQ(Cell_Attr(1, 12), Make_Attr(0, 7)) << c.name;
    // The inverse colours must reach exactly as far as the text: its last character still has them
    // and the cell after it has the normal ones, although the row is blank from there on.
    EXPECT_EQ(Cell_Attr(c.text.size(), 12), Make_Attr(0, 7)) << c.name;
    EXPECT_EQ(Cell_Attr(c.text.size() + 1, 12), Make_Attr(7, 0)) << c.name;
    EXPECT_EQ(Get_Key(), 'k') << c.name << ": the key stays unread";
  }
}

// A code without a text of its own still gives a message, so the stop is not silent.
TEST(FieldErrorText, UnknownCodeAborts) { EXPECT_EQ(Field_Error_Text(42, 0), "Aborting"); }

}  // namespace
