// qz-keyecho: draws a box and prints the Get_Key code and Extended_Key of
// every key until ^Q, on the terminal renderer of the text-mode layer.
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/codepage.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "textui/keys.h"
#include "textui/screen.h"
#include "textui/terminal.h"

namespace {

// Runs a loop that reads one key, shows its code in a box near the top and adds the same line to a
// scrolling log below. The log's history lives only in the screen memory: it is scrolled by
// reading rows back and writing them one higher. A few extended keys also change the cursor shape,
// to try it on the terminal.
constexpr uint8_t White = 15, Yellow = 14, Blue = 1, Grey = 7;
constexpr uint8_t Ctrl_Q = 17;
// The log's 15 rows fit between the heading on row 8 and the colour samples on row 24.
constexpr uint8_t First_Log_Row = 9, Last_Log_Row = 23;

// Characters whose glyphs the screen must show: the arrows and pointers of
// the control range, middle dots, the Nordic letters and the shades.
const Text Glyph_Sample = {16,
                           17,
                           24,
                           25,
                           26,
                           27,
                           ' ',
                           static_cast<char>(249),
                           static_cast<char>(250),
                           ' ',
                           static_cast<char>(155),
                           static_cast<char>(157),
                           static_cast<char>(143),
                           static_cast<char>(134),
                           ' ',
                           static_cast<char>(176),
                           static_cast<char>(177),
                           static_cast<char>(178),
                           static_cast<char>(219)};

void Paint_Frame() {
  Draw_Filled_Box(1, 1, 80, 25, White, Blue, 2);
  Write_Centred(1, Yellow, Blue, " QZ-KEYECHO ");
  Write_At(3, 3, White, Blue, "Keys show their codes; ^Q ends. Cursor: Ins block, Del line, F1 off, F2 on");
  Write_At(3, 4, White, Blue, "Glyphs: " + Glyph_Sample);
  Draw_Box(3, 5, 78, 7, Grey, Blue, 1);
  Write_At(3, 8, Grey, Blue, "Earlier keys:");
  Write_At(3, 24, White, Grey, " white on grey ");
  Write_At(18, 24, Grey, 0, " grey on black ");
}

// The first key pressed being ^Q gives "Key 1: code 17, Extended_Key off".
Text Key_Line(unsigned count, uint8_t code, bool extended) {
  return "Key " + std::to_string(count) + ": code " + std::to_string(code) + ", Extended_Key " +
         (extended ? "on" : "off");
}

void Log_Line(const Text& line) {
  // Goes from the top down so that each row is read before it is overwritten; the oldest line, on
  // row 9, is lost.
  for (uint8_t row = First_Log_Row; row < Last_Log_Row; ++row)
    Write_At(3, row, Grey, Blue, Row_Text(static_cast<uint8_t>(row + 1), 3, 60));
  Write_At(3, Last_Log_Row, Grey, Blue, Pad_String(line, 58, ' '));
}

int Run(int argc, char** argv) {
  // Answered before the terminal is taken over, so the help also works where Terminal_Open would
  // refuse.
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::puts("Usage: qz-keyecho   (shows the code of every key; ^Q ends)");
    return 0;
  }
  // The keys and glyphs of qz-cfg's screen.
  std::string error;
  SelectCodePage(CodePage::k865, "", "qz-keyecho", error);
  Terminal_Open("QZ-KEYECHO");
  Init_Screen();
  Init_Keyboard();
  Paint_Frame();
  Set_Cursor_Position(4, 6);
  unsigned count = 0;
  for (;;) {
    const uint8_t code = Get_Key();
    const bool extended = Extended_Key;
    const Text line = Key_Line(++count, code, extended);
    // 74 characters from column 4 end at column 77, just inside the box's right border at 78, and
    // blank out a longer earlier line.
    Write_At(4, 6, White, Blue, Pad_String(line, 74, ' '));
    Log_Line(line);
    // Tested after the drawing, so the ending ^Q is logged too. An extended key with code 17 does
    // not end the loop.
    if (code == Ctrl_Q && !extended) break;
    if (code == Key_Ins && extended) Insert_Cursor();
    if (code == Key_Del && extended) Normal_Cursor();
    if (code == Key_F1 && extended) Set_Cursor_Shape(0, 0);  // hides the cursor
    if (code == Key_F1 + 1 && extended) Normal_Cursor();
  }
  Restore_Video_State();
  Terminal_Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunProgram("QZ-KEYECHO", Run, argc, argv); }
