// The cursor of the screen: position and shape (scan lines of the cell, as
// the PC's cursor has them), the start-up of the screen group and the video
// state given back at the end.
#include "textui/screen.h"

#include "textui/beep.h"
#include "textui/keys.h"

// Holds the one cursor record and the display state that other screen code shares. Init_Screen
// blanks the screen memory, resets the cursor, the windows and the error code, and notes the
// cursor shape that Restore_Video_State sets again later. The cursor calls change only the record;
// the terminal follows when Display_Refresh runs.
uint8_t Window_Error = 0;
uint8_t Shadow_Color = 8;
bool Colour_Display = true;
// Null while no terminal is open, which turns Show_Screen into a no-op; Terminal_Open sets it and
// Terminal_Close clears it.
void (*Display_Refresh)() = nullptr;

void Reset_Window_Stack();  // screen_windows.cc

namespace {

CursorState Cursor = {1, 1, 6, 7};
uint8_t Start_Start_Line = 6;
uint8_t Start_End_Line = 7;

}  // namespace

void Init_Screen() {
  for (unsigned i = 0; i < Screen_Cells; ++i) {
    Visible_Screen[i * 2] = ' ';
    Visible_Screen[i * 2 + 1] = Make_Attr(7, 0);
  }
  Colour_Display = true;
  Cursor = {1, 1, 6, 7};
  Reset_Window_Stack();
  Window_Error = 0;
  Shadow_Color = 8;
  uint8_t column, row;
  // Has to come after the cursor's reset, because it records the shape 6 to 7 as the one to give
  // back.
  Get_Cursor(column, row, Start_Start_Line, Start_End_Line);
}

void Get_Cursor(uint8_t& column, uint8_t& row, uint8_t& startLine, uint8_t& endLine) {
  column = Cursor.Column;
  row = Cursor.Row;
  startLine = Cursor.StartLine & 0x0F;
  endLine = Cursor.EndLine & 0x0F;
}

void Set_Cursor_Position(uint8_t column, uint8_t row) {
  Cursor.Column = column;
  Cursor.Row = row;
}

void Set_Cursor_Shape(uint8_t startLine, uint8_t endLine) {
  Cursor.StartLine = startLine;
  Cursor.EndLine = endLine;
}

void Insert_Cursor() {
  // The renderer shows a block when the lines lie two or more apart: 4 to 7 is a block,
  // Normal_Cursor's 6 to 7 an underline.
  if (Colour_Display)
    Set_Cursor_Shape(4, 7);
  else
    Set_Cursor_Shape(8, 13);
}

void Normal_Cursor() {
  if (Colour_Display)
    Set_Cursor_Shape(6, 7);
  else
    Set_Cursor_Shape(12, 13);
}

void Goto_Cursor(uint8_t column, uint8_t row) { Set_Cursor_Position(column, row); }

void Restore_Video_State() { Set_Cursor_Shape(Start_Start_Line, Start_End_Line); }

void Show_Screen() {
  if (Display_Refresh) Display_Refresh();
}

CursorState Cursor_State() { return Cursor; }

bool Cursor_Visible() {
  // Start and end line both 0 stand for a cursor switched off; a position outside the screen hides
  // it too.
  const bool hidden_shape = Cursor.StartLine == 0 && Cursor.EndLine == 0;
  return !hidden_shape && Cursor.Column >= 1 && Cursor.Column <= Screen_Columns && Cursor.Row >= 1 &&
         Cursor.Row <= Screen_Rows;
}

void Reset_Text_Mode_For_Tests() {
  Init_Screen();
  Reset_Beep_Count();
  Reset_Keys_For_Tests();
}
