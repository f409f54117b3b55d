// Direct output into the screen memory: texts, blank areas, boxes, lines.
// Nothing clips: a text that runs past column 80 continues on the next row.
#include "textui/screen.h"

// Turns texts, areas and boxes into cells of the screen memory, two bytes each: the character,
// then its colour attribute. Columns and rows count from 1. The drawing functions all end in
// Write_Attr, which skips cells outside the memory, and the reading functions give 0 for such
// cells. Only memory changes here; the renderer later compares it with what it drew last and
// redraws the cells that differ.
uint8_t Visible_Screen[Screen_Bytes];

namespace {

// Cell index of (column, row); may lie outside the screen.
long Cell_Index(uint8_t column, uint8_t row) {
  // Signed arithmetic lets column 0 or row 0 give a negative index that the callers' range checks
  // catch: column 1 of row 0 is -80. Column 81 of row 1 gives 80, the first cell of row 2.
  return (static_cast<long>(row) - 1) * Screen_Columns + (static_cast<long>(column) - 1);
}

struct BoxChars {
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

BoxChars Box_Chars(uint8_t style) {
  switch (style) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1: return {218, 191, 192, 217, 196, 179};
    case 2: return {201, 187, 200, 188, 205, 186};
    case 3: return {214, 183, 211, 189, 196, 186};
    case 4: return {213, 184, 212, 190, 205, 179};
    // A style above 4 is itself the character for all six parts: 42 draws the frame in asterisks.
    default: return {style, style, style, style, style, style};
  }
}

Text Run_Of(int count, uint8_t c) {
  // The check keeps a negative count from turning into a huge unsigned one. A box whose sides
  // touch, x2 = x1 + 1, asks for 0 and gets an empty text.
  return count > 0 ? Replicate(static_cast<unsigned>(count), static_cast<char>(c)) : Text();
}

}  // namespace

// The background goes into the upper four bits: 14 on 1 gives 30. A background of 8 or more sets
// the top bit, which the renderer shows as blinking.
uint8_t Make_Attr(uint8_t fg, uint8_t bg) { return static_cast<uint8_t>(fg + 16 * bg); }

void Write_Attr(uint8_t column, uint8_t row, uint8_t attr, const Text& text) {
  // At most 80 cells are written, so a full-length text from column 70 of row 1 ends at column 69
  // of row 2.
  const size_t length = text.size() < Screen_Columns ? text.size() : Screen_Columns;
  const long start = Cell_Index(column, row);
  for (size_t i = 0; i < length; ++i) {
    const long cell = start + static_cast<long>(i);
    // Skips the cell but goes on, so a text that starts before the first cell still shows the part
    // that lies inside.
    if (cell < 0 || cell >= static_cast<long>(Screen_Cells)) continue;
    Visible_Screen[cell * 2] = static_cast<uint8_t>(text[i]);
    Visible_Screen[cell * 2 + 1] = attr;
  }
}

void Write_At(uint8_t column, uint8_t row, uint8_t fg, uint8_t bg, const Text& text) {
  Write_Attr(column, row, Make_Attr(fg, bg), text);
}

void Write_Centred(uint8_t row, uint8_t fg, uint8_t bg, const Text& text) {
  // Ten characters start at column 35 and end at column 44.
  const int column = 40 - static_cast<int>(text.size()) / 2;
  // A text of 80 or more would start left of column 1; it starts there.
  Write_At(static_cast<uint8_t>(column < 1 ? 1 : column), row, fg, bg, text);
}

void Fill_Area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg) {
  // The right edge is cut at column 80, or the blanks would run on into the next row.
  const int right = x2 > Screen_Columns ? Screen_Columns : x2;
  const Text blanks = Run_Of(right - x1 + 1, ' ');
  // The counter is an int because a uint8_t could never pass a y2 of 255 and the loop would not
  // end.
  for (int y = y1; y <= y2; ++y) Write_At(x1, static_cast<uint8_t>(y), fg, bg, blanks);
}

void Clear_Line(uint8_t row, uint8_t fg, uint8_t bg) { Write_At(1, row, fg, bg, Replicate(Screen_Columns, ' ')); }

void Draw_Box(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style) {
  const BoxChars b = Box_Chars(style);
  const uint8_t attr = Make_Attr(fg, bg);
  const Text line = Run_Of(x2 - x1 - 1, b.Horizontal);
  Write_Attr(x1, y1, attr, Text(1, static_cast<char>(b.TopLeft)));
  Write_Attr(static_cast<uint8_t>(x1 + 1), y1, attr, line);
  Write_Attr(x2, y1, attr, Text(1, static_cast<char>(b.TopRight)));
  const Text side(1, static_cast<char>(b.Vertical));
  // Only the rows between the two edges get sides; a box of two rows has none.
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    Write_Attr(x1, static_cast<uint8_t>(y), attr, side);
    Write_Attr(x2, static_cast<uint8_t>(y), attr, side);
  }
  Write_Attr(x1, y2, attr, Text(1, static_cast<char>(b.BottomLeft)));
  Write_Attr(static_cast<uint8_t>(x1 + 1), y2, attr, line);
  Write_Attr(x2, y2, attr, Text(1, static_cast<char>(b.BottomRight)));
}

void Draw_Filled_Box(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style) {
  Draw_Box(x1, y1, x2, y2, fg, bg, style);
  Fill_Area(static_cast<uint8_t>(x1 + 1), static_cast<uint8_t>(y1 + 1), static_cast<uint8_t>(x2 - 1),
            static_cast<uint8_t>(y2 - 1), fg, bg);
}

void Draw_Vertical_Line(uint8_t column, uint8_t y1, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style) {
  uint8_t c;
  switch (style) {
    case 0: c = ' '; break;
    case 2:
    case 3:
    case 7:
    case 9: c = 186; break;
    case 1:
    case 4:
    case 6:
    case 8: c = 179; break;
    default: c = style;
  }
  // The two ends may come in either order.
  const uint8_t top = y1 < y2 ? y1 : y2;
  const uint8_t bottom = y1 < y2 ? y2 : y1;
  for (int y = top; y <= bottom; ++y) Write_At(column, static_cast<uint8_t>(y), fg, bg, Text(1, static_cast<char>(c)));
}

uint8_t Cell_Char(uint8_t column, uint8_t row) {
  const long cell = Cell_Index(column, row);
  return cell >= 0 && cell < static_cast<long>(Screen_Cells) ? Visible_Screen[cell * 2] : 0;
}

uint8_t Cell_Attr(uint8_t column, uint8_t row) {
  const long cell = Cell_Index(column, row);
  return cell >= 0 && cell < static_cast<long>(Screen_Cells) ? Visible_Screen[cell * 2 + 1] : 0;
}

std::string Row_Text(uint8_t row, uint8_t first, uint8_t last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(Cell_Char(static_cast<uint8_t>(c), row));
  return s;
}

std::string Row_Text(uint8_t row) { return Row_Text(row, 1, Screen_Columns); }
