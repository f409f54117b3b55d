// Save slots, the window stack with shadows, the prompt row and the cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "textui/keys.h"
#include "textui/screen.h"

namespace {

// Gives the tests a patterned screen and a known cursor, so a cell restored to the wrong place or
// with the wrong attribute shows up when snapshots are compared.
class ScreenWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Text_Mode_For_Tests();
    // A screen where every cell differs from its neighbours.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        Write_Attr(static_cast<uint8_t>(column), static_cast<uint8_t>(row),
                   static_cast<uint8_t>((row * 7 + column) & 0x7F),
                   std::string(1, static_cast<char>('A' + (row + column) % 26)));
    Set_Cursor_Position(12, 7);
    Normal_Cursor();
  }
  // Copies characters and attributes together. The cursor is not part of these bytes, so tests
  // check it separately with Expect_Cursor.
  std::vector<uint8_t> Snapshot() { return {Visible_Screen, Visible_Screen + Screen_Bytes}; }
};

void Expect_Cursor(uint8_t column, uint8_t row, uint8_t start, uint8_t end) {
  const CursorState c = Cursor_State();
  EXPECT_EQ(c.Column, column);
  EXPECT_EQ(c.Row, row);
  EXPECT_EQ(c.StartLine, start);
  EXPECT_EQ(c.EndLine, end);
}

TEST_F(ScreenWindows, FiveWindowsOpenTheSixthIsRefusedFiveClosesRestoreEverything) {
  const std::vector<uint8_t> before = Snapshot();
  for (int i = 0; i < 5; ++i) {
    Set_Cursor_Position(static_cast<uint8_t>(30 + i), static_cast<uint8_t>(3 + i));
    Open_Window(static_cast<uint8_t>(5 + 4 * i), static_cast<uint8_t>(2 + 2 * i), static_cast<uint8_t>(40 + 4 * i),
                static_cast<uint8_t>(12 + 2 * i), 0, 2, 2);
    EXPECT_EQ(Window_Error, 0) << i;
    Insert_Cursor();
  }
  EXPECT_EQ(Cell_Char(21, 10), 201);  // fifth box's corner
  const std::vector<uint8_t> five_open = Snapshot();

  // The refused window would cover the whole screen, so any drawing before the check for a free
  // level would change the snapshot.
  Open_Window(1, 1, 80, 25, 15, 4, 1);
  EXPECT_EQ(Window_Error, 2);
  EXPECT_EQ(Snapshot(), five_open);  // the sixth drew nothing

  // Windows close in reverse order of opening, and the last close brings back the cursor from
  // before the first. Five closes suffice because the refused sixth left nothing on the stack.
  for (int i = 0; i < 5; ++i) Close_Window();
  EXPECT_EQ(Snapshot(), before);
  Expect_Cursor(30, 3, 6, 7);  // as before the first Open_Window

  Close_Window();  // nothing open: nothing happens
  EXPECT_EQ(Snapshot(), before);
  Expect_Cursor(30, 3, 6, 7);
}

TEST_F(ScreenWindows, OpenWindowDrawsAFilledBoxAndCloseRestoresItsCursor) {
  const std::vector<uint8_t> before = Snapshot();
  Open_Window(20, 9, 60, 11, 0, 2, 2);
  EXPECT_EQ(Cell_Char(20, 9), 201);
  EXPECT_EQ(Cell_Char(60, 11), 188);
  EXPECT_EQ(Row_Text(10, 21, 59), std::string(39, ' '));
  EXPECT_EQ(Cell_Attr(21, 10), Make_Attr(0, 2));
  Set_Cursor_Position(1, 1);
  // Moving and hiding the cursor inside the window shows that Close_Window brings back both
  // position and shape, not just the picture.
  Set_Cursor_Shape(0, 0);
  Close_Window();
  EXPECT_EQ(Window_Error, 0);
  EXPECT_EQ(Snapshot(), before);
  Expect_Cursor(12, 7, 6, 7);
}

TEST_F(ScreenWindows, ShadowStylesDrawAShadowAndCloseRemovesIt) {
  const std::vector<uint8_t> before = Snapshot();
  // The shadow lies one column left of the box and one row below it: column 9 for rows 6 to 11,
  // then row 11 from column 10. It starts a row below the top edge, so the cell at column 9, row 5
  // stays unchanged.
  Open_Window(10, 5, 30, 10, 15, 1, 7);  // style 2 with a shadow
  EXPECT_EQ(Cell_Char(10, 5), 201);      // the frame of style 2
  for (int y = 6; y <= 11; ++y) {
    EXPECT_EQ(Cell_Char(9, y), 219) << y;
    EXPECT_EQ(Cell_Attr(9, y), Make_Attr(8, 0)) << y;
  }
  EXPECT_EQ(Cell_Char(9, 5), before[((5 - 1) * 80 + 8) * 2]);  // row y1 keeps its cell
  EXPECT_EQ(Row_Text(11, 10, 28), std::string(19, static_cast<char>(219)));
  EXPECT_EQ(Cell_Attr(10, 11), Make_Attr(8, 0));
  Close_Window();
  EXPECT_EQ(Snapshot(), before);

  // A box at column 1 has no column to its left for the shadow. Style 7 then loses its special
  // meaning and character 7 forms the frame.
  Open_Window(1, 5, 30, 10, 15, 1, 7);  // at column 1 the value is the frame character
  EXPECT_EQ(Cell_Char(1, 5), 7);
  EXPECT_EQ(Cell_Char(15, 5), 7);
  EXPECT_EQ(Cell_Char(10, 11), before[((11 - 1) * 80 + 9) * 2]);  // no shadow
  Close_Window();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreenWindows, SaveSlotErrors) {
  const std::vector<uint8_t> before = Snapshot();
  // Slots 6 and 0 are out of range and give error 1. Using an empty slot gives 7 on restore and 6
  // on dispose, and a later success sets Window_Error back to 0.
  Save_Screen(6);
  EXPECT_EQ(Window_Error, 1);
  Save_Screen(0);
  EXPECT_EQ(Window_Error, 1);
  Restore_Screen(2);
  EXPECT_EQ(Window_Error, 7);
  EXPECT_EQ(Snapshot(), before);
  Dispose_Screen(3);
  EXPECT_EQ(Window_Error, 6);
  Save_Screen(3);
  EXPECT_EQ(Window_Error, 0);
  Dispose_Screen(3);
  EXPECT_EQ(Window_Error, 0);
  // Disposing empties the slot, so restoring it fails just as if it had never been saved.
  Restore_Screen(3);
  EXPECT_EQ(Window_Error, 7);
}

TEST_F(ScreenWindows, RestoreScreenTwiceRestoresTheSamePictureAndCursor) {
  const std::vector<uint8_t> before = Snapshot();
  Save_Screen(1);
  EXPECT_EQ(Window_Error, 0);
  // The second pass shows that restoring does not use up the slot. Picture, cursor position and
  // shape are all changed again first, so success cannot be left over from the first pass.
  for (int pass = 0; pass < 2; ++pass) {
    Fill_Area(1, 1, 80, 25, 15, 4);
    Set_Cursor_Position(70, 20);
    Insert_Cursor();
    Restore_Screen(1);
    EXPECT_EQ(Window_Error, 0);
    EXPECT_EQ(Snapshot(), before) << pass;
    Expect_Cursor(12, 7, 6, 7);
  }
}

TEST_F(ScreenWindows, SaveIntoAnOccupiedSlotOverwritesIt) {
  Save_Screen(2);
  Write_At(1, 1, 15, 4, "second picture");
  const std::vector<uint8_t> second = Snapshot();
  // Saving again needs no Dispose_Screen in between. The two pictures differ in the first 14 cells
  // of row 1, so clearing that row and restoring it tells which one the slot holds.
  Save_Screen(2);
  Clear_Line(1, 7, 0);
  Restore_Screen(2);
  EXPECT_EQ(Snapshot(), second);
}

TEST_F(ScreenWindows, PromptMessageLeavesItsRowAsItWasAndReturnsTheKey) {
  const std::vector<uint8_t> before = Snapshot();
  // The key is queued first because Prompt_Message waits for one before it returns.
  Script_Char('y');
  uint8_t key = 0;
  // The text is 83 characters long, three more than the row holds. The full snapshot also covers
  // row 24, where an overrun would remain visible.
  Prompt_Message(1, 23, 15, 4, std::string(80, '?') + "cut", key);
  EXPECT_EQ(key, 'y');
  EXPECT_EQ(Snapshot(), before);
  Expect_Cursor(12, 7, 6, 7);
  EXPECT_EQ(Window_Error, 0);
}

TEST_F(ScreenWindows, PromptMessageShowsItsTextWhileWaiting) {
  // Static storage lets the hook's lambda reach the string without a capture. It outlives a single
  // run, hence the clear before use.
  static std::string shown;
  shown.clear();
  // The prompt is gone once the call returns, so the row has to be read from the hook while
  // Prompt_Message is still waiting for the key.
  Idle_Hook = [] { shown = Row_Text(23, 10, 14); };
  Script_Char(27);
  uint8_t key = 0;
  Prompt_Message(10, 23, 15, 4, "Sure?", key);
  EXPECT_EQ(shown, "Sure?");
  EXPECT_EQ(key, 27);
}

TEST_F(ScreenWindows, CursorPositionShapeAndVisibility) {
  Set_Cursor_Position(25, 80);  // below the last row: out of sight
  EXPECT_FALSE(Cursor_Visible());
  Goto_Cursor(80, 25);
  EXPECT_TRUE(Cursor_Visible());
  Insert_Cursor();
  Expect_Cursor(80, 25, 4, 7);
  Normal_Cursor();
  Expect_Cursor(80, 25, 6, 7);
  Set_Cursor_Shape(0, 0);
  EXPECT_FALSE(Cursor_Visible());
  // The high halves are dropped on reading: 0x26 gives 6 and 0x17 gives 7.
  Set_Cursor_Shape(0x26, 0x17);  // Get_Cursor masks to the low 4 bits
  uint8_t column, row, start, end;
  Get_Cursor(column, row, start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 7);
  Restore_Video_State();  // the shape found at start-up
  Get_Cursor(column, row, start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 7);
}

}  // namespace
