// The scrolling pick list driven by scripted keys on the screen memory: the
// box it draws, the entry in the first row and the highlighted one as the
// screen shows them, the scroll arrows, the marks and the results.
#include "textui/picklist.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cfgedit/pickers.h"
#include "form_script.h"
#include "shared/clock.h"
#include "shared/text.h"
#include "support/golden_diff.h"
#include "textui/keys.h"
#include "textui/screen.h"

namespace {

// Screen columns and rows counted from 1, with the frame included on all sides: {34, 7, 45, 11} is
// 12 columns wide and has three entry rows, 8 to 10.
struct Box {
  int x1, y1, x2, y2;
};

// Numbers run from 1, so the number in a name is also the entry's position as the pick list counts
// it. The names are distinct, which Entry_On_Row needs to find an entry by its text.
std::vector<std::string> Names(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

const std::vector<std::string> kThree = {"Alpha", "Beta", "Gamma"};
const std::vector<std::string> kForty = Names("Directory ", 40);
// The 12 columns are the longest entry (5) plus 1, and 6 more for the two frame columns, the two
// markers, the mark and a blank.
const Box kThreeBox = {34, 7, 45, 11};  // default settings: centred, rows 7 to 11
const Box kFortyBox = {20, 5, 55, 23};  // the utility's pickers (ApplyPickerListSettings): 17 rows of width 30

// One run of the pick list: what goes in, and what the screen and PickList must show afterwards.
// The designated initializers must follow the order of declaration, so a new field belongs at the
// place where the cases are to name it. The name becomes part of the test name and has to be
// unique within its suite.
struct PickCase {
  const char* name;
  // Only a pointer, so the vector must outlive the test; the cases point to the constants of this
  // file.
  const std::vector<std::string>* items;
  Box box;
  std::vector<ScriptedInput> keys;
  // Runs after Init_Pick_List and before the list is shown, so it overrides the defaults for this
  // case alone.
  std::function<void()> settings;
  // Entry numbers from 1, used directly as indexes into PickMarks.
  std::vector<int> marked;  // entries marked before the run
  bool mouse = false;

  // Expected (unset = not checked).
  std::optional<int> top, current;  // from the screen
  std::optional<uint8_t> up_arrow, down_arrow;
  // Covers only the rows in the window and can be checked even when the script ran out. The field
  // marks reads PickMarks itself and so also finds entries scrolled out of sight.
  std::optional<std::vector<int>> shown_marks;  // marked entries visible on the screen
  // True when the pick list returned by itself, false when it still wanted a key after the last
  // scripted one.
  std::optional<bool> ended;
  std::optional<uint8_t> last_key;
  std::optional<int> last_pos;
  std::optional<std::vector<int>> marks;  // PickMarks after the run
};

// GoogleTest finds this function through the namespace of PickCase and prints the name of a
// failing case; without it the parameter would appear as raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

// Works on its own copy and removes spaces only. A blank row becomes an empty string, which
// matches none of the entries.
std::string Trim_Right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Drives Run_Pick_List with a scripted case and reads the outcome back from the screen memory.
// PickList is global, so SetUp restores its defaults before every case; otherwise the settings of
// one case would reach the next.
class PickScenario : public ::testing::TestWithParam<PickCase> {
 protected:
  void SetUp() override {
    // The pause after a mouse button is skipped, so the cases with a mouse take no real time.
    SetSleepForTests([](uint32_t) {});
    Reset_Text_Mode_For_Tests();
    Init_Pick_List();
  }
  void TearDown() override { SetSleepForTests(nullptr); }

  // Turns the two ways a run can stop into a result. When the script runs out, the exception
  // leaves the list in the middle of its wait, and the screen still shows the state after the last
  // key. That is how cases without an exit key can be checked.
  static bool Run(const std::vector<std::string>& items) {
    try {
      // Entries are cut at 30 characters. All names used with this fixture are shorter, so
      // Entry_On_Row can compare them in full.
      Run_Pick_List(items.data(), 30, static_cast<int16_t>(items.size()));
      return true;
    } catch (const KeyScriptExhausted&) {
      return false;
    }
  }

  // The entry shown on a row of the box, 0 when the row shows none.
  static int Entry_On_Row(const PickCase& c, int row) {
    // The entry text begins four columns inside the left edge, after frame, marker, mark and a
    // blank, and ends before the right marker and frame. For the box from 34 to 45 the width is 6
    // and the text lies in columns 38 to 43.
    const int width = c.box.x2 - c.box.x1 - 5;
    const std::string text = Trim_Right(Row_Text(row, c.box.x1 + 4, c.box.x1 + 3 + width));
    // Compares the whole text, not its beginning, so "Entry 1" is not found on the row of "Entry
    // 10".
    for (size_t i = 0; i < c.items->size(); ++i)
      if ((*c.items)[i] == text) return int(i) + 1;
    return 0;
  }
};

TEST_P(PickScenario, KeysInScreenAndResultsOut) {
  const PickCase& c = GetParam();
  // An empty std::function counts as false, so cases without settings run with the defaults.
  if (c.settings) c.settings();
  // Written straight into the global marks, before the run, because the list has to show them from
  // its first drawing on.
  for (int k : c.marked) PickList.PickMarks[k] = 1;
  Script_Mouse_Present(c.mouse);
  // The whole script must be queued before the run: Run_Pick_List does not come back for more, and
  // an empty queue ends it by an exception.
  Script_Inputs(c.keys);
  const bool ended = Run(*c.items);
  const Box& b = c.box;

  // The frame stands where expected, and nothing is drawn around it.
  EXPECT_NE(Cell_Char(b.x1, b.y1), ' ');
  // Accepts either frame style, 218 for a single line or 201 for a double one; any other character
  // fails against 201. The next check then asks for the lower right corner of the same style, 217
  // or 188, so a frame of mixed lines fails.
  EXPECT_EQ(Cell_Char(b.x1, b.y1), Cell_Char(b.x1, b.y1) == 218 ? 218 : 201);
  EXPECT_EQ(Cell_Char(b.x2, b.y2), Cell_Char(b.x1, b.y1) == 218 ? 217 : 188);
  // A box at the edge of the 80 by 25 screen has no cell beyond it, so the three checks around the
  // frame are skipped there. The cases whose box ends on row 25 need this.
  if (b.x1 > 1) EXPECT_EQ(Cell_Char(b.x1 - 1, b.y1), ' ');
  if (b.x2 < 80) EXPECT_EQ(Cell_Char(b.x2 + 1, b.y2), ' ');
  if (b.y2 < 25) EXPECT_EQ(Cell_Char(b.x1, b.y2 + 1), ' ');

  // One highlighted row; the entries run on from the first row.
  int currentRow = 0, highlighted = 0;
  for (int row = b.y1 + 1; row <= b.y2 - 1; ++row) {
    // The current row is recognised by its left marker, not by its colours. The colours are then
    // checked on their own, so a marker without the highlight, or a highlight without the marker,
    // fails.
    const bool isCurrent = Cell_Char(b.x1 + 1, row) == PickList.PickLeftMarker;
    if (isCurrent) {
      ++highlighted;
      currentRow = row;
      EXPECT_EQ(Cell_Char(b.x2 - 1, row), PickList.PickRightMarker);
      EXPECT_EQ(Cell_Attr(b.x1 + 1, row), Make_Attr(PickList.PickCurrentFg, PickList.PickCurrentBg));
    } else {
      EXPECT_EQ(Cell_Attr(b.x1 + 1, row), Make_Attr(PickList.PickNormalFg, PickList.PickNormalBg));
    }
    // Every row must show the entry that follows from the first row: with entry 24 on top, the
    // third row has to show 26. A blank or garbled row below the first counts as entry 0 and fails
    // as well.
    EXPECT_EQ(Entry_On_Row(c, row), Entry_On_Row(c, b.y1 + 1) + (row - b.y1 - 1)) << "row " << row;
  }
  // Catches a bar that was not erased when it moved on, and a bar that is missing from the window.
  EXPECT_EQ(highlighted, 1);
  if (c.top) EXPECT_EQ(Entry_On_Row(c, b.y1 + 1), *c.top);
  if (c.current) EXPECT_EQ(Entry_On_Row(c, currentRow), *c.current);
  // The scroll arrows stand in the right frame column, next to the first and the last entry. Where
  // nothing more can be scrolled to, the plain frame line is expected there: 179 in a single
  // frame, 186 in a double one.
  if (c.up_arrow) EXPECT_EQ(Cell_Char(b.x2, b.y1 + 1), *c.up_arrow);
  if (c.down_arrow) EXPECT_EQ(Cell_Char(b.x2, b.y2 - 1), *c.down_arrow);
  // The cell of the upper arrow keeps the frame's colours, whether or not an arrow stands in it.
  EXPECT_EQ(Cell_Attr(b.x2, b.y1 + 1), Make_Attr(PickList.PickFrameFg, PickList.PickFrameBg));
  if (c.shown_marks) {
    std::vector<int> shown;
    // The mark column lies between the left marker and the text, so a mark stays visible on the
    // highlighted row too.
    for (int row = b.y1 + 1; row <= b.y2 - 1; ++row)
      if (Cell_Char(b.x1 + 2, row) == '*') shown.push_back(Entry_On_Row(c, row));
    EXPECT_EQ(shown, *c.shown_marks);
  }
  if (c.ended) EXPECT_EQ(ended, *c.ended);
  if (c.last_key) EXPECT_EQ(PickList.PickLastKey, *c.last_key);
  if (c.last_pos) EXPECT_EQ(PickList.PickLastPos, *c.last_pos);
  if (c.marks) {
    std::vector<int> marked;
    // Goes through all possible entries, not just those of the list, so a mark set beyond its end
    // is found as well.
    for (int k = 1; k <= kPickMaxEntries; ++k)
      if (PickList.PickMarks[k]) marked.push_back(k);
    EXPECT_EQ(marked, *c.marks);
  }
}

// Expects that there are no marks. Leaving the field out, or giving it {}, would leave the
// optional unset and skip the check.
const std::vector<int> kNone;

void Hook_Changes_Keys() {
  // The hook changes the key by reference before the list acts on it. For T("xq") the x moves the
  // bar to entry 2 and the q ends the list. PickLastKey is then 26, the changed code, not that of
  // q.
  PickList.PickKeyHook = [](uint8_t& key, int16_t) {
    if (key == 'x') key = Key_Down;
    if (key == 'q') key = 26;
  };
}

// Lists that fit into their box. Here Down on the last entry wraps to the first and Up on the
// first to the last, while the wheel stops at either end. Toggling moves the bar down one entry
// but does not wrap: on entry 3 it stays there. The typed character 0x84 is 132, the same code as
// the right button, and must not end the list.
INSTANTIATE_TEST_SUITE_P(
    NotScrolling, PickScenario,
    ::testing::Values(
        PickCase{.name = "Start",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {},
                 .top = 1,
                 .current = 1,
                 .up_arrow = 179,
                 .down_arrow = 179,
                 .ended = false},
        PickCase{
            .name = "DownWrapsToFirst", .items = &kThree, .box = kThreeBox, .keys = Repeat(kDown, 3), .current = 1},
        PickCase{.name = "UpWrapsToLast", .items = &kThree, .box = kThreeBox, .keys = {kUp}, .current = 3},
        PickCase{.name = "PgDnToLast", .items = &kThree, .box = kThreeBox, .keys = {kPgDn}, .current = 3},
        PickCase{.name = "PgUpToFirst", .items = &kThree, .box = kThreeBox, .keys = {kPgDn, kPgUp}, .current = 1},
        PickCase{.name = "EndAndHome",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kEnd, kHome, kEnd},
                 .top = 1,
                 .current = 3},
        PickCase{.name = "MouseDownStaysOnLast",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kDown, kDown, Wheel(1)},
                 .mouse = true,
                 .current = 3},
        PickCase{.name = "MouseUpStaysOnFirst",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {Wheel(-1)},
                 .mouse = true,
                 .current = 1},
        PickCase{.name = "ToggleMovesDown",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kSpace},
                 .current = 2,
                 .shown_marks = {{1}}},
        PickCase{.name = "ToggleLastStaysAndShowsMark",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kEnd, kSpace, kCtrlZ},
                 .current = 3,
                 .shown_marks = {{3}},
                 .ended = true,
                 .last_key = 26,
                 .last_pos = 3,
                 .marks = {{3}}},
        PickCase{.name = "PresetMarkToggledOff",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kDown, kSpace, kEnter},
                 .marked = {2},
                 .current = 3,
                 .shown_marks = kNone,
                 .ended = true,
                 .last_key = 13,
                 .last_pos = 3,
                 .marks = kNone},
        PickCase{.name = "KeyInBothSetsEndsWithoutToggle",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kEnter},
                 .settings = [] { PickList.PickToggleKeys.set(13); },
                 .current = 1,
                 .shown_marks = kNone,
                 .ended = true,
                 .last_key = 13,
                 .last_pos = 1,
                 .marks = kNone},
        PickCase{.name = "ToggleNotAllowed",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kSpace},
                 .settings = [] { PickList.PickToggleAllowed = false; },
                 .current = 1,
                 .shown_marks = kNone},
        PickCase{.name = "EscEndsAndKeepsMarks",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kSpace, kEsc},
                 .ended = true,
                 .last_key = 27,
                 .last_pos = 2,
                 .marks = {{1}}},
        PickCase{.name = "EscNotAllowed",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kEsc, kDown},
                 .settings = [] { PickList.PickEscAllowed = false; },
                 .current = 2,
                 .ended = false},
        PickCase{.name = "EscNotAllowedButExitKey",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {kEsc},
                 .settings =
                     [] {
                       // Switches Esc off as a key of its own; the next line lets it end the list
                       // again as an ordinary exit key.
                       PickList.PickEscAllowed = false;
                       PickList.PickExitKeys.set(27);
                     },
                 .ended = true,
                 .last_key = 27},
        PickCase{.name = "RightButtonEnds",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {Button(Mouse_Right_Button)},
                 .mouse = true,
                 .ended = true,
                 .last_key = 132},
        PickCase{.name = "TypedAUmlautIsNoButton",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {T("\x84")},
                 .current = 1,
                 .ended = false},
        PickCase{.name = "OtherKeysDoNothing",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {T("a"), kF1, kLeft},
                 .top = 1,
                 .current = 1,
                 .ended = false},
        PickCase{.name = "HookChangesKeys",
                 .items = &kThree,
                 .box = kThreeBox,
                 .keys = {T("xq")},
                 .settings = Hook_Changes_Keys,
                 .current = 2,
                 .ended = true,
                 .last_key = 26,
                 .last_pos = 2},
        PickCase{.name = "ColumnIsRightEdge",
                 .items = &kThree,
                 .box = {49, 7, 60, 11},
                 .keys = {},
                 .settings =
                     [] {
                       // With the right edge on column 60 and a width of 12, the box has to begin
                       // on column 49.
                       PickList.PickColumn = 60;
                       // The default is the left edge, as the case after this one shows: it sets
                       // only PickColumn = 5 and expects the box to begin there.
                       PickList.PickColumnIsLeft = false;
                     },
                 .current = 1},
        PickCase{.name = "ColumnIsLeftEdge",
                 .items = &kThree,
                 .box = {5, 7, 16, 11},
                 .keys = {},
                 .settings = [] { PickList.PickColumn = 5; },
                 .current = 1}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// At most 8 characters long, which with the default settings gives a box 8 + 1 + 6 = 15 columns
// wide, from 32 to 46.
const std::vector<std::string> kFortyShort = Names("Entry ", 40);
// One entry more than the nine rows left when the box begins on row 15 and must end on row 25. The
// frame takes rows 15 and 25, so End shows entries 2 to 10.
const std::vector<std::string> kTenShort = Names("Entry ", 10);

// Lists longer than the window do not wrap. With 40 entries on 17 rows the highest first entry is
// 40 - 17 + 1 = 24. A page moves both the first entry and the bar by 17, each held to its limit:
// two PgDn give 1, 18 and then 24 instead of 35 for the first entry, but 1, 18, 35 for the bar.
// PgUp from 40 with 24 on top gives 23 and 7. Under ApplyPickerListSettings Enter toggles an
// entry, and Ctrl-Z ends the list.
INSTANTIATE_TEST_SUITE_P(Scrolling, PickScenario,
                         ::testing::Values(PickCase{.name = "Start",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 1,
                                                    .current = 1,
                                                    .up_arrow = 186,
                                                    .down_arrow = 25},
                                           PickCase{.name = "DownInsideWindow",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = Repeat(kDown, 16),
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 1,
                                                    .current = 17,
                                                    .up_arrow = 186,
                                                    .down_arrow = 25},
                                           PickCase{.name = "DownOnRow17Scrolls",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = Repeat(kDown, 17),
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 2,
                                                    .current = 18,
                                                    .up_arrow = 24,
                                                    .down_arrow = 25},
                                           PickCase{.name = "End",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kEnd},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 24,
                                                    .current = 40,
                                                    .up_arrow = 24,
                                                    .down_arrow = 186},
                                           PickCase{.name = "DownOnLastDoesNothing",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kEnd, kDown},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 24,
                                                    .current = 40},
                                           PickCase{.name = "MouseDownOnLastDoesNothing",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kEnd, Wheel(1)},
                                                    .settings = ApplyPickerListSettings,
                                                    .mouse = true,
                                                    .top = 24,
                                                    .current = 40},
                                           PickCase{.name = "UpOnFirstDoesNothing",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kUp},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 1,
                                                    .current = 1},
                                           PickCase{.name = "UpAtTopScrolls",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = Concat({{kEnd}, Repeat(kUp, 17)}),
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 23,
                                                    .current = 23,
                                                    .down_arrow = 25},
                                           PickCase{.name = "Entry30Top24PgDn",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = Concat({{kEnd}, Repeat(kUp, 10), {kPgDn}}),
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 24,
                                                    .current = 40},
                                           PickCase{.name = "Entry30Top24PgDnPgUp",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = Concat({{kEnd}, Repeat(kUp, 10), {kPgDn, kPgUp}}),
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 7,
                                                    .current = 23,
                                                    .up_arrow = 24,
                                                    .down_arrow = 25},
                                           PickCase{.name = "PgDnFromStart",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kPgDn},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 18,
                                                    .current = 18},
                                           PickCase{.name = "PgDnTwiceKeepsLastPageFull",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kPgDn, kPgDn},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 24,
                                                    .current = 35},
                                           PickCase{.name = "PgUpFromStart",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kDown, kPgUp},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 1,
                                                    .current = 1},
                                           PickCase{.name = "Home",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kEnd, kHome},
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 1,
                                                    .current = 1,
                                                    .up_arrow = 186,
                                                    .down_arrow = 25},
                                           PickCase{.name = "ToggleOnBottomRowScrolls",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = Concat({Repeat(kDown, 16), {kEnter}}),
                                                    .settings = ApplyPickerListSettings,
                                                    .top = 2,
                                                    .current = 18,
                                                    .shown_marks = {{17}}},
                                           PickCase{.name = "PickerKeepsWithCtrlZ",
                                                    .items = &kForty,
                                                    .box = kFortyBox,
                                                    .keys = {kSpace, kEnd, kSpace, T("\x1a")},
                                                    .settings = ApplyPickerListSettings,
                                                    .marked = {5},
                                                    .ended = true,
                                                    .last_key = 26,
                                                    .last_pos = 40,
                                                    .marks = {{1, 5, 40}}},
                                           PickCase{.name = "BoxShrinksAtLastRow",
                                                    .items = &kFortyShort,
                                                    .box = {32, 15, 46, 25},
                                                    .keys = Repeat(kDown, 9),
                                                    .settings = [] { PickList.PickRow = 15; },
                                                    .top = 2,
                                                    .current = 10,
                                                    .up_arrow = 24,
                                                    .down_arrow = 25},
                                           PickCase{.name = "ShrunkBoxScrollsTenEntries",
                                                    .items = &kTenShort,
                                                    .box = {32, 15, 46, 25},
                                                    .keys = {kEnd},
                                                    .settings = [] { PickList.PickRow = 15; },
                                                    .top = 2,
                                                    .current = 10,
                                                    .up_arrow = 24,
                                                    .down_arrow = 179}),
                         [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// ---- The box as drawn, compared whole ----

std::string Box_Lines(const Box& b) {
  // Reads the box back from the screen, frame included, one line per row. Only characters are
  // compared this way; colours need checks of their own.
  std::vector<std::string> lines;
  for (int row = b.y1; row <= b.y2; ++row) lines.push_back(Row_Text(row, b.x1, b.x2));
  return JoinCrLf(lines);
}

// For tests that compare the drawn text itself. Their scripts hold keys only and no mouse buttons,
// so no replacement for the pause is set here.
class PickDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Text_Mode_For_Tests();
    Init_Pick_List();
  }
};

TEST_F(PickDrawing, ThreeEntriesDefaultBox) {
  Script_Inputs({kDown});
  // The missing exit key is intended: the exception stops the list while it waits, with the box
  // still on the screen for the comparison.
  EXPECT_THROW(Run_Pick_List(kThree.data(), 30, 3), KeyScriptExhausted);
  EXPECT_TRUE(MatchesGolden(Box_Lines(kThreeBox), "tests/textui/picklist_golden/three_entries.txt"));
  EXPECT_EQ(Cell_Attr(kThreeBox.x1, kThreeBox.y1), Make_Attr(14, 1));
  // Entries begin on row 8, so after one Down the bar is on row 9, the second entry. Row 8,
  // checked next, must be back in the normal colours.
  EXPECT_EQ(Cell_Attr(kThreeBox.x1 + 1, 9), Make_Attr(15, 4));
  EXPECT_EQ(Cell_Attr(kThreeBox.x1 + 1, 8), Make_Attr(7, 1));
}

TEST_F(PickDrawing, FortyEntriesScrolledWithMark) {
  ApplyPickerListSettings();
  // Entry 3 is chosen so that its mark is still in view: after 17 times Down the window shows
  // entries 2 to 18, and entry 3 stands on its second row.
  PickList.PickMarks[3] = 1;
  Script_Inputs(Repeat(kDown, 17));
  EXPECT_THROW(Run_Pick_List(kForty.data(), 30, 40), KeyScriptExhausted);
  EXPECT_TRUE(MatchesGolden(Box_Lines(kFortyBox), "tests/textui/picklist_golden/forty_scrolled.txt"));
}

TEST_F(PickDrawing, EntriesCutToItemLength) {
  const std::vector<std::string> items = {"ABCDEFGHIJ", "XY"};
  // Without any key the list is drawn once and then throws at its first wait, so the rows show the
  // initial state.
  Script_Inputs({});
  EXPECT_THROW(Run_Pick_List(items.data(), 4, 2), KeyScriptExhausted);
  // Width: the longest entry as cut (4) plus 1; the box is 11 columns wide.
  const Box box = {34, 7, 44, 10};
  // Eleven columns: frame, left marker, an empty mark column, a blank, the cut text with one blank
  // after it, right marker and frame.
  EXPECT_EQ(Row_Text(8, box.x1, box.x2), "\xB3\x10  ABCD \x11\xB3");
  EXPECT_EQ(Row_Text(9, box.x1, box.x2), "\xB3   XY    \xB3");
}

// Outside the caller's limits the list still stays on the screen.
TEST_F(PickDrawing, NoEntriesEndsAtOnce) {
  // Row 7 is where the default box would begin; if it is unchanged, no frame was drawn.
  const std::string before = Row_Text(7);
  // No key is queued, so a list that waited for one would throw here. It must return at once, with
  // the code of Esc and position 0.
  Run_Pick_List(kThree.data(), 30, 0);
  EXPECT_EQ(PickList.PickLastKey, 27);
  EXPECT_EQ(PickList.PickLastPos, 0);
  EXPECT_EQ(Row_Text(7), before);
}

TEST_F(PickDrawing, TooWideBoxKeptOnScreen) {
  const std::vector<std::string> items = {std::string(100, 'W')};
  Script_Inputs({kEnter});
  // An entry of 100 characters would need more than the screen has, so the box is held to columns
  // 1 to 80.
  Run_Pick_List(items.data(), 100, 1);
  EXPECT_EQ(Cell_Char(1, 7), 218);
  EXPECT_EQ(Cell_Char(80, 7), 191);
  // Of the 80 columns 6 go to frame, markers, mark and blank, which leaves 74 for the text; the
  // blank that otherwise follows the longest entry is gone.
  EXPECT_EQ(Row_Text(8), "\xB3\x10  " + std::string(74, 'W') + "\x11\xB3");
}

TEST_F(PickDrawing, TopRowBelowScreenKeepsOneEntry) {
  // A frame with one entry needs three rows, so the box has to move up from row 25 to rows 23 to
  // 25.
  PickList.PickRow = 25;
  Script_Inputs({kDown, kEnter});
  Run_Pick_List(kThree.data(), 30, 3);
  EXPECT_EQ(Cell_Char(34, 23), 218);
  EXPECT_EQ(Cell_Char(34, 25), 192);
  // The single row scrolls: after one Down it shows the second entry, padded to the width of 6
  // that the longest entry asks for. The box is still on the screen after Enter has ended the
  // list.
  EXPECT_EQ(Row_Text(24, 35, 44), "\x10  Beta  \x11");
  EXPECT_EQ(PickList.PickLastPos, 2);
}

TEST(PickDefaults, MonochromeColours) {
  Reset_Text_Mode_For_Tests();
  // Has to be set before Init_Pick_List, which chooses the colours by this flag.
  Colour_Display = false;
  Init_Pick_List();
  EXPECT_EQ(PickList.PickFrameFg, 15);
  EXPECT_EQ(PickList.PickFrameBg, 0);
  EXPECT_EQ(PickList.PickNormalBg, 0);
  EXPECT_EQ(PickList.PickCurrentBg, 0);
  // Back to colour, also for the tests that run later, as the flag is global. The colours follow
  // only with the new call of Init_Pick_List.
  Colour_Display = true;
  Init_Pick_List();
  EXPECT_EQ(PickList.PickFrameFg, 14);
  EXPECT_EQ(PickList.PickFrameBg, 1);
  EXPECT_EQ(PickList.PickNormalFg, 7);
  EXPECT_EQ(PickList.PickNormalBg, 1);
  EXPECT_EQ(PickList.PickCurrentFg, 15);
  EXPECT_EQ(PickList.PickCurrentBg, 4);
  EXPECT_TRUE(PickList.PickExitKeys.test(13));
  EXPECT_TRUE(PickList.PickExitKeys.test(26));
  // The count shows that nothing besides 13 and 26 ends the list as an exit key; Esc has its own
  // switch, PickEscAllowed.
  EXPECT_EQ(PickList.PickExitKeys.count(), 2u);
  EXPECT_EQ(PickList.PickToggleKeys, Pick_Key_Set({32}));
}

}  // namespace
