// Screen memory and the operations on it: direct output of characters and
// colours, boxes and lines, screen save slots, pop-up windows with their
// stack, the prompt row and the cursor. Everything works on the layer's own
// screen memory; a display (the terminal renderer) shows it when attached.
//
// Coordinates count from 1: columns 1..80, rows 1..Screen_Rows. Colours are
// 0..15 on 0..7; an attribute is foreground + 16 * background.
#pragma once
#include <cstdint>
#include <string>

#include "shared/text.h"

constexpr uint8_t Screen_Columns = 80;
constexpr uint8_t Screen_Rows = 25;
constexpr unsigned Screen_Cells = Screen_Columns * Screen_Rows;
constexpr unsigned Screen_Bytes = Screen_Cells * 2;

// The visible screen: per cell the character (in the run's code page)
// followed by its attribute; the cell of (column c, row r) starts at
// ((r-1)*80 + (c-1)) * 2.
// Output never reaches outside it: cells before the first or after the last
// are not written.
extern uint8_t Visible_Screen[Screen_Bytes];

// Result of the last screen or window operation: 0 success, 1 save slot
// above 5, 2 five windows already open, 3 out of memory, 6 dispose of an
// empty slot, 7 restore of an empty slot.
extern uint8_t Window_Error;
// Foreground colour of window shadows (on black).
extern uint8_t Shadow_Color;
// The display shows colours (cursor shapes of a colour adapter).
extern bool Colour_Display;

// Start-up of the screen group: screen memory blank (light grey on black),
// cursor at (1, 1) with the normal shape, no save slot used, no window open,
// Window_Error 0, Shadow_Color 8; the start cursor shape is recorded.
void Init_Screen();

// ---- Direct video output ----
uint8_t Make_Attr(uint8_t fg, uint8_t bg);
void Write_Attr(uint8_t column, uint8_t row, uint8_t attr, const Text& text);
void Write_At(uint8_t column, uint8_t row, uint8_t fg, uint8_t bg, const Text& text);
void Write_Centred(uint8_t row, uint8_t fg, uint8_t bg, const Text& text);
void Fill_Area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);
void Clear_Line(uint8_t row, uint8_t fg, uint8_t bg);
void Draw_Box(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style);
void Draw_Filled_Box(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style);
void Draw_Vertical_Line(uint8_t column, uint8_t y1, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style);

// ---- Screens, windows and cursor ----
void Save_Screen(uint8_t slot);  // slots 1..5
void Restore_Screen(uint8_t slot);
void Dispose_Screen(uint8_t slot);
// Styles 0..4 frame styles (see Draw_Box); 5..9 the same with a shadow when
// x1 > 1.
void Open_Window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style);
void Close_Window();
// Shows text on its row, waits for one key (Get_Key) and puts the row back.
void Prompt_Message(uint8_t column, uint8_t row, uint8_t fg, uint8_t bg, const Text& text, uint8_t& key);

void Get_Cursor(uint8_t& column, uint8_t& row, uint8_t& startLine, uint8_t& endLine);
void Set_Cursor_Position(uint8_t column, uint8_t row);      // outside the screen: hidden
void Set_Cursor_Shape(uint8_t startLine, uint8_t endLine);  // (0, 0) hides
void Insert_Cursor();                                       // block
void Normal_Cursor();                                       // underline
void Goto_Cursor(uint8_t column, uint8_t row);
void Restore_Video_State();

// Hands the screen memory and the cursor to the attached display now (the
// terminal draws the cells changed since the last time). Get_Key does this
// itself before it waits; call it before any other wait (a message box that
// stays for a while). Does nothing without a display.
void Show_Screen();
// The display's drawing procedure; set by the terminal renderer.
extern void (*Display_Refresh)();

// ---- For tests ----
uint8_t Cell_Char(uint8_t column, uint8_t row);
uint8_t Cell_Attr(uint8_t column, uint8_t row);
// The 80 characters of a row as raw code page bytes.
std::string Row_Text(uint8_t row);
// Characters of columns first..last of a row.
std::string Row_Text(uint8_t row, uint8_t first, uint8_t last);
struct CursorState {
  uint8_t Column;
  uint8_t Row;
  uint8_t StartLine;
  uint8_t EndLine;
};
CursorState Cursor_State();
bool Cursor_Visible();  // on the screen and not shape (0, 0)
// Init_Screen, Beep count 0, and the keyboard reset to an empty scripted
// key source without mouse (Reset_Keys_For_Tests).
void Reset_Text_Mode_For_Tests();
