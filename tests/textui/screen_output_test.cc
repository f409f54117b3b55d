// Direct output into the screen memory: wrap, centring, boxes, lines, areas.
#include <gtest/gtest.h>

#include "textui/screen.h"

namespace {

// Untouched cells after the reset are expected to be spaces with attribute Make_Attr(7, 0). The
// tests below use that to tell a cell that was written from one that was left alone.
class ScreenOutput : public ::testing::Test {
 protected:
  void SetUp() override { Reset_Text_Mode_For_Tests(); }
};

TEST_F(ScreenOutput, CellLayoutIsCharacterThenAttribute) {
  Write_At(3, 2, 14, 1, "Q");
  // Columns and rows count from 1 and a cell takes two bytes, so column 3 of row 2 starts at (80 +
  // 2) * 2 = 164. The attribute packs the background into the high half: 14 on 1 gives 30.
  const unsigned offset = ((2 - 1) * 80 + (3 - 1)) * 2;
  EXPECT_EQ(Visible_Screen[offset], 'Q');
  EXPECT_EQ(Visible_Screen[offset + 1], 14 + 16 * 1);
  EXPECT_EQ(Make_Attr(15, 4), 79);
}

TEST_F(ScreenOutput, WriteAtRunsPastColumn80IntoTheNextRow) {
  // Ten characters from column 75 leave six in row 3 and carry four into row 4. The neighbours at
  // columns 74 and 5 show that neither end spills over.
  Write_At(75, 3, 15, 4, "ABCDEFGHIJ");
  EXPECT_EQ(Row_Text(3, 75, 80), "ABCDEF");
  EXPECT_EQ(Row_Text(4, 1, 4), "GHIJ");
  for (int c = 75; c <= 80; ++c) EXPECT_EQ(Cell_Attr(c, 3), Make_Attr(15, 4)) << c;
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(Cell_Attr(c, 4), Make_Attr(15, 4)) << c;
  EXPECT_EQ(Cell_Char(74, 3), ' ');
  EXPECT_EQ(Cell_Char(5, 4), ' ');
  EXPECT_EQ(Cell_Attr(5, 4), Make_Attr(7, 0));
}

TEST_F(ScreenOutput, WriteAttrWritesAtMost80AndNothingForEmptyText) {
  // Unlike Write_At, the text is cut after 80 characters instead of wrapping, so row 6 must stay
  // blank. Empty text must not even change the attribute of its start cell.
  Write_Attr(1, 5, 0x1F, std::string(100, 'x'));
  EXPECT_EQ(Row_Text(5), std::string(80, 'x'));
  EXPECT_EQ(Row_Text(6), std::string(80, ' '));
  Write_Attr(1, 7, 0x4F, "");
  EXPECT_EQ(Cell_Attr(1, 7), Make_Attr(7, 0));
}

TEST_F(ScreenOutput, OutputBeyondTheScreenMemoryIsDropped) {
  Write_At(70, 25, 15, 1, std::string(20, '#'));  // runs past the last cell
  Write_At(1, 26, 15, 1, "below");
  Write_At(1, 0, 15, 1, "above");
  // Columns 70 to 80 take 11 of the 20 characters and the other nine are lost. Row 1 must be
  // blank, since neither that tail nor the texts for rows 26 and 0 may wrap round to the top.
  EXPECT_EQ(Row_Text(25, 70, 80), std::string(11, '#'));
  EXPECT_EQ(Row_Text(1), std::string(80, ' '));
}

TEST_F(ScreenOutput, WriteCentredStartColumns) {
  struct Case {
    size_t length;
    int start;
  };
  // The start column is 40 - length / 2 in whole numbers: 55 gives 40 - 27 = 13. An even length
  // sits slightly left, as 62 starts at 9 with 8 blanks before it and 10 after. Length 79 already
  // starts at column 1.
  for (const Case& c : {Case{55, 13}, Case{62, 9}, Case{1, 40}, Case{2, 39}, Case{79, 1}}) {
    Reset_Text_Mode_For_Tests();
    Write_Centred(1, 15, 1, std::string(c.length, '*'));
    EXPECT_EQ(Cell_Char(c.start, 1), '*') << c.length;
    // At column 1 there is no cell to the left in this row to check.
    if (c.start > 1) {
      EXPECT_EQ(Cell_Char(c.start - 1, 1), ' ') << c.length;
    }
    EXPECT_EQ(Cell_Char(c.start + c.length - 1, 1), '*') << c.length;
    EXPECT_EQ(Cell_Char(c.start + c.length, 1), ' ') << c.length;
  }
}

// Expected character codes for one frame style. Styles 3 and 4 mix single and double lines, so
// horizontal and vertical need separate fields. Styles 219 and 7 are used directly as the
// character for the whole frame.
struct BoxCase {
  int style;
  int topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

TEST_F(ScreenOutput, DrawBoxCharactersOfEveryStyle) {
  const BoxCase cases[] = {
      {0, ' ', ' ', ' ', ' ', ' ', ' '},
      {1, 218, 191, 192, 217, 196, 179},
      {2, 201, 187, 200, 188, 205, 186},
      {3, 214, 183, 211, 189, 196, 186},
      {4, 213, 184, 212, 190, 205, 179},
      {219, 219, 219, 219, 219, 219, 219},
      {7, 7, 7, 7, 7, 7, 7},
  };
  for (const BoxCase& b : cases) {
    Reset_Text_Mode_For_Tests();
    Fill_Area(1, 1, 80, 25, 7, 0);
    Write_At(30, 7, 7, 0, "inside");
    // The frame covers columns 20 to 55 and rows 5 to 10, which leaves 34 cells between the
    // corners and rows 6 to 9 for the sides. The text written beforehand lies inside and must keep
    // its own attribute.
    Draw_Box(20, 5, 55, 10, 14, 1, static_cast<uint8_t>(b.style));
    SCOPED_TRACE(b.style);
    EXPECT_EQ(Cell_Char(20, 5), b.topLeft);
    EXPECT_EQ(Cell_Char(55, 5), b.topRight);
    EXPECT_EQ(Cell_Char(20, 10), b.bottomLeft);
    EXPECT_EQ(Cell_Char(55, 10), b.bottomRight);
    EXPECT_EQ(Row_Text(5, 21, 54), std::string(34, static_cast<char>(b.horizontal)));
    EXPECT_EQ(Row_Text(10, 21, 54), std::string(34, static_cast<char>(b.horizontal)));
    for (int y = 6; y <= 9; ++y) {
      EXPECT_EQ(Cell_Char(20, y), b.vertical) << y;
      EXPECT_EQ(Cell_Char(55, y), b.vertical) << y;
      EXPECT_EQ(Cell_Attr(20, y), Make_Attr(14, 1)) << y;
    }
    EXPECT_EQ(Cell_Char(19, 5), ' ');
    EXPECT_EQ(Cell_Char(56, 10), ' ');
    EXPECT_EQ(Row_Text(7, 30, 35), "inside");  // the inside is not touched
    EXPECT_EQ(Cell_Attr(30, 7), Make_Attr(7, 0));
  }
}

TEST_F(ScreenOutput, DrawFilledBoxBlanksTheInside) {
  Fill_Area(1, 1, 80, 25, 7, 0);
  // Dots across the full row show where the blanking ends: 19 must survive left of the box and 25
  // right of it.
  Write_At(1, 6, 7, 0, std::string(80, '.'));
  Draw_Filled_Box(20, 5, 55, 10, 0, 2, 2);
  EXPECT_EQ(Cell_Char(20, 5), 201);
  for (int y = 6; y <= 9; ++y) {
    EXPECT_EQ(Row_Text(y, 21, 54), std::string(34, ' ')) << y;
    EXPECT_EQ(Cell_Attr(21, y), Make_Attr(0, 2));
    EXPECT_EQ(Cell_Attr(54, y), Make_Attr(0, 2));
  }
  EXPECT_EQ(Row_Text(6, 1, 19), std::string(19, '.'));
  EXPECT_EQ(Row_Text(6, 56, 80), std::string(25, '.'));
}

TEST_F(ScreenOutput, DrawVerticalLineStyles) {
  // Styles 1 to 4 use the same vertical characters as Draw_Box, and 6 to 9 alternate between 179
  // and 186. Style 7 therefore draws 186 here, while Draw_Box takes 7 as the character itself; 5
  // and 219 do stand for themselves.
  const int cases[][2] = {{0, ' '}, {1, 179}, {2, 186}, {3, 186}, {4, 179},  {5, 5},
                          {6, 179}, {7, 186}, {8, 179}, {9, 186}, {219, 219}};
  for (const auto& c : cases) {
    Reset_Text_Mode_For_Tests();
    Write_At(10, 2, 7, 0, std::string(1, 'x'));
    // The rows are passed in descending order on purpose: the line must still cover both ends, and
    // rows 2 and 9 must stay as they were.
    Draw_Vertical_Line(10, 8, 3, 15, 1, static_cast<uint8_t>(c[0]));  // rows 3 to 8
    SCOPED_TRACE(c[0]);
    for (int y = 3; y <= 8; ++y) EXPECT_EQ(Cell_Char(10, y), c[1]) << y;
    EXPECT_EQ(Cell_Attr(10, 3), Make_Attr(15, 1));
    EXPECT_EQ(Cell_Char(10, 2), 'x');
    EXPECT_EQ(Cell_Attr(10, 9), Make_Attr(7, 0));
  }
}

TEST_F(ScreenOutput, FillAreaStopsAtColumn80AndSkipsEmptyRanges) {
  Write_At(1, 3, 7, 0, std::string(80, 'x'));
  Write_At(1, 4, 7, 0, std::string(80, 'x'));
  // Column 200 is clipped to 80, so 11 cells are filled. Without the clip the fill would run on
  // into row 4, which is why that row holds a full line of x.
  Fill_Area(70, 3, 200, 3, 15, 4);
  EXPECT_EQ(Row_Text(3, 70, 80), std::string(11, ' '));
  EXPECT_EQ(Cell_Attr(80, 3), Make_Attr(15, 4));
  EXPECT_EQ(Row_Text(4), std::string(80, 'x'));  // did not run into the next row
  // Reversed bounds mean an empty area here and are not swapped, in contrast to
  // Draw_Vertical_Line.
  Fill_Area(1, 4, 10, 3, 15, 4);                 // y2 < y1
  Fill_Area(10, 4, 9, 4, 15, 4);                 // x2 < x1
  EXPECT_EQ(Row_Text(4), std::string(80, 'x'));
}

TEST_F(ScreenOutput, ClearLineBlanksTheWholeRow) {
  Write_At(1, 12, 7, 0, std::string(80, 'x'));
  // The arguments are row, foreground and background. Both end cells are checked for the new
  // attribute, and row 13 shows that the clearing stops at column 80.
  Clear_Line(12, 0, 7);
  EXPECT_EQ(Row_Text(12), std::string(80, ' '));
  EXPECT_EQ(Cell_Attr(1, 12), Make_Attr(0, 7));
  EXPECT_EQ(Cell_Attr(80, 12), Make_Attr(0, 7));
  EXPECT_EQ(Cell_Char(1, 13), ' ');
  EXPECT_EQ(Cell_Attr(1, 13), Make_Attr(7, 0));
}

}  // namespace
