// Saved screens and pop-up windows: five save slots of the whole screen,
// a stack of up to five windows each holding the cells under its box, and
// the prompt row that puts its cells back after one key.
#include "textui/screen.h"

#include <algorithm>
#include <new>
#include <vector>

#include "textui/keys.h"

namespace {

// Keeps copies of screen cells so that whatever is drawn over them can be undone. The numbered
// slots hold whole screens and can be used in any order, while the windows form a stack: the last
// one opened is closed first, since its record holds the cells as they were beneath it. Slots and
// windows keep the cursor as well, and Prompt_Message keeps its cells only for the length of the
// call. Window_Error tells the outcome, with 0 for success.
constexpr uint8_t Slot_Count = 5;
constexpr uint8_t Max_Windows = 5;

struct SavedCursor {
  uint8_t Column, Row, StartLine, EndLine;
};

struct SaveSlot {
  bool Used = false;
  SavedCursor Cursor{};
  uint8_t Rows = 0;
  std::vector<uint8_t> Cells;  // Rows * 80 cells, two bytes each
};

struct WindowRecord {
  std::vector<uint8_t> Cells;  // the rectangle's cells, row after row
  uint8_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  SavedCursor Cursor{};
};

// Index 0 stays unused, so that a slot number is its own index.
SaveSlot Slots[Slot_Count + 1];  // 1..5
WindowRecord Windows[Max_Windows];
uint8_t Window_Count = 0;

SavedCursor Current_Cursor() {
  SavedCursor c;
  Get_Cursor(c.Column, c.Row, c.StartLine, c.EndLine);
  return c;
}

void Put_Cursor(const SavedCursor& c) {
  Set_Cursor_Position(c.Column, c.Row);
  Set_Cursor_Shape(c.StartLine, c.EndLine);
}

// Byte offset of a cell, or -1 outside the screen memory.
long Offset_Of(int column, int row) {
  // Columns past 80 run on into the next row exactly as in Write_Attr, so the cells saved are the
  // cells a text is written to.
  const long cell = (static_cast<long>(row) - 1) * Screen_Columns + (column - 1);
  return cell >= 0 && cell < static_cast<long>(Screen_Cells) ? cell * 2 : -1;
}

// Copies the rectangle's cells out row after row (cells outside the screen
// memory are kept as blanks and never written back).
void Copy_Rectangle_Out(int left, int top, int right, int bottom, std::vector<uint8_t>& out) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const long at = Offset_Of(x, y);
      // A cell outside the memory still adds its two bytes, which keeps the copy in step with the
      // loops of Copy_Rectangle_In.
      out.push_back(at < 0 ? ' ' : Visible_Screen[at]);
      out.push_back(at < 0 ? 7 : Visible_Screen[at + 1]);
    }
}

void Copy_Rectangle_In(int left, int top, int right, int bottom, const std::vector<uint8_t>& in) {
  size_t i = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, i += 2) {
      const long at = Offset_Of(x, y);
      // The skip still moves i on, because the loop header advances it together with x.
      if (at < 0 || i + 1 >= in.size()) continue;
      Visible_Screen[at] = in[i];
      Visible_Screen[at + 1] = in[i + 1];
    }
}

void Draw_Shadow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  // The shadow lies to the left and below. For a box from 10,5 to 20,8 it takes column 9 in rows 6
  // to 9, then columns 10 to 18 of row 9.
  for (int y = y1 + 1; y <= y2 + 1; ++y)
    Write_At(static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y), Shadow_Color, 0, Text(1, static_cast<char>(219)));
  if (x2 - x1 - 1 > 0)
    Write_At(x1, static_cast<uint8_t>(y2 + 1), Shadow_Color, 0,
             Replicate(static_cast<unsigned>(x2 - x1 - 1), static_cast<char>(219)));
}

}  // namespace

void Reset_Window_Stack() {
  for (SaveSlot& s : Slots) s = SaveSlot();
  for (WindowRecord& w : Windows) w = WindowRecord();
  Window_Count = 0;
}

void Save_Screen(uint8_t slot) {
  if (slot < 1 || slot > Slot_Count) {
    Window_Error = 1;
    return;
  }
  SaveSlot& s = Slots[slot];
  if (s.Used && s.Rows != Screen_Rows) s = SaveSlot();
  try {
    s.Cells.assign(Visible_Screen, Visible_Screen + Screen_Rows * Screen_Columns * 2);
  } catch (const std::bad_alloc&) {
    Window_Error = 3;
    return;
  }
  // Set only after the copy has succeeded, so a first save that runs out of memory leaves the slot
  // unused for Restore_Screen.
  s.Used = true;
  s.Cursor = Current_Cursor();
  s.Rows = Screen_Rows;
  Window_Error = 0;
}

void Restore_Screen(uint8_t slot) {
  if (slot < 1 || slot > Slot_Count || !Slots[slot].Used) {
    Window_Error = 7;
    return;
  }
  const SaveSlot& s = Slots[slot];
  // The slot stays in use afterwards, so the same screen can be restored again until
  // Dispose_Screen empties it.
  std::copy(s.Cells.begin(), s.Cells.end(), Visible_Screen);
  Put_Cursor(s.Cursor);
  Window_Error = 0;
}

void Dispose_Screen(uint8_t slot) {
  if (slot < 1 || slot > Slot_Count || !Slots[slot].Used) {
    Window_Error = 6;
    return;
  }
  Slots[slot] = SaveSlot();
  Window_Error = 0;
}

void Open_Window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style) {
  if (Window_Count >= Max_Windows) {
    Window_Error = 2;
    return;
  }
  const bool shadow = style >= 5 && style <= 9 && x1 > 1;
  WindowRecord w;
  // The saved rectangle takes in the shadow, or closing would leave it behind. A box from 10,5 to
  // 20,8 in style 6 saves 9,5 to 20,9 and is drawn in style 1 with a shadow.
  w.Left = shadow ? static_cast<uint8_t>(x1 - 1) : x1;
  w.Top = y1;
  w.Right = x2;
  w.Bottom = shadow ? static_cast<uint8_t>(y2 + 1) : y2;
  try {
    // The cells must be copied before the box is drawn. They go into a local record first, so a
    // failure leaves the stack as it was.
    Copy_Rectangle_Out(w.Left, w.Top, w.Right, w.Bottom, w.Cells);
  } catch (const std::bad_alloc&) {
    Window_Error = 3;
    return;
  }
  w.Cursor = Current_Cursor();
  Windows[Window_Count++] = std::move(w);
  Draw_Filled_Box(x1, y1, x2, y2, fg, bg, shadow ? static_cast<uint8_t>(style - 5) : style);
  if (shadow) Draw_Shadow(x1, y1, x2, y2);
  Window_Error = 0;
}

void Close_Window() {
  // With no window open nothing changes, Window_Error included.
  if (Window_Count == 0) return;
  WindowRecord& w = Windows[--Window_Count];
  Copy_Rectangle_In(w.Left, w.Top, w.Right, w.Bottom, w.Cells);
  Put_Cursor(w.Cursor);
  // Comes last because w refers to the record on the stack, whose cells and cursor are still
  // needed above.
  w = WindowRecord();
  Window_Error = 0;
}

void Prompt_Message(uint8_t column, uint8_t row, uint8_t fg, uint8_t bg, const Text& text, uint8_t& key) {
  // The same limit of 80 as in Write_Attr, so no more is saved than is written.
  const Text shown = text.substr(0, Screen_Columns);
  std::vector<uint8_t> saved;
  // May pass column 80: ten characters from column 75 give 84, and Offset_Of finds 81 to 84 in
  // columns 1 to 4 of the next row. An empty text gives column - 1, so nothing is saved.
  const int last = column + static_cast<int>(shown.size()) - 1;
  Copy_Rectangle_Out(column, row, last, row, saved);
  Write_At(column, row, fg, bg, shown);
  key = Get_Key();
  Copy_Rectangle_In(column, row, last, row, saved);
  Window_Error = 0;
}
