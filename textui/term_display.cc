// The renderer: shows the screen memory on the terminal through ncurses.
// The glyphs of the run's code page become their Unicode characters, the
// 16 PC colours on 8 backgrounds become colour pairs, only the cells changed
// since the last drawing are drawn again, and the cursor gets its position
// and shape.
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/codepage.h"
#include "shared/program_exit.h"
#include "textui/beep.h"
#include "textui/screen.h"
#include "textui/term_internal.h"
#include "textui/terminal.h"

namespace {

constexpr const char* Mouse_On = "\x1b[?1000h\x1b[?1006h";
constexpr const char* Mouse_Off = "\x1b[?1006l\x1b[?1000l";
constexpr const char* Default_Cursor_Shape = "\x1b[0 q";
constexpr int Steady_Block = 2;
constexpr int Steady_Underline = 4;

enum class Shape { Unknown, Hidden, Underline, Block };

struct Renderer {
  bool Open = false;
  SCREEN* Term = nullptr;
  termios Found{};
  bool Sixteen_Colours = false;  // pairs for all 16 foregrounds
  bool Colours = false;
  const char* Shape_Format = nullptr;  // DECSCUSR where the terminal has it
  bool Mouse = false;
  bool Too_Small = false;
  bool Drawn_Valid = false;
  uint8_t Drawn[Screen_Bytes];
  Shape Shown = Shape::Unknown;
};

Renderer R;

void Write_Out(const std::string& s) {
  fflush(stdout);
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

bool Terminal_Size(int& rows, int& columns) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

[[noreturn]] void Refuse(const char* programName, const std::string& why) {
  std::fprintf(stderr, "%s %s\n", programName, why.c_str());
  EndProgram(1);
}

// ncursesw draws Unicode only under a UTF-8 character type; the rest of
// the locale (numbers, messages) stays as it was.
void Use_Utf8_Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

const char* Capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// PC colour number to the terminal's (blue and red, cyan and brown swap).
short Curses_Colour(int pc) {
  static const short base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return static_cast<short>(base[pc & 7] + (pc & 8));
}

// The pair of a colour on a terminal of 8 colours (bright foregrounds are
// bold). Such terminals often have just 64 pairs with pair 0 fixed, so light
// grey on black takes pair 0 (set to those colours) and black on black the
// pair number 7 it leaves free.
short Eight_Colour_Pair(int fg, int bg) {
  const int pair = (fg & 7) + 8 * bg;
  return static_cast<short>(pair == 7 ? 0 : pair == 0 ? 7 : pair);
}

void Set_Up_Colours() {
  R.Colours = has_colors();
  if (!R.Colours) return;
  start_color();
  R.Sixteen_Colours = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
  if (R.Sixteen_Colours) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + fg + 16 * bg), Curses_Colour(fg), Curses_Colour(bg));
    return;
  }
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) {
      const short pair = Eight_Colour_Pair(fg, bg);
      if (pair != 0 && pair < COLOR_PAIRS) init_pair(pair, Curses_Colour(fg), Curses_Colour(bg));
    }
}

std::string Reset_Sequence() {
  std::string s = Mouse_Off;
  if (R.Shape_Format) s += Default_Cursor_Shape;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"})
    if (const char* cap = Capability(name)) s += cap;
  return s;
}

void Draw_Cell(unsigned cell) {
  const uint8_t ch = Visible_Screen[cell * 2];
  const uint8_t attr = Visible_Screen[cell * 2 + 1];
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  attr_t look = (attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (R.Sixteen_Colours) {
    pair = static_cast<short>(1 + fg + 16 * bg);
  } else if (R.Colours) {
    pair = Eight_Colour_Pair(fg, bg);
    if (pair >= COLOR_PAIRS) pair = 0;  // a terminal with fewer pairs than 64
    if (fg & 8) look |= A_BOLD;
  } else {
    if (bg != 0) look |= A_REVERSE;
    if (fg & 8) look |= A_BOLD;
  }
  const wchar_t glyph[2] = {static_cast<wchar_t>(CodePageGlyph(BoardCodePage(), ch)), 0};
  cchar_t c;
  setcchar(&c, glyph, look, pair, nullptr);
  mvwadd_wch(stdscr, static_cast<int>(cell / Screen_Columns), static_cast<int>(cell % Screen_Columns), &c);
}

Shape Wanted_Shape() {
  if (!Cursor_Visible()) return Shape::Hidden;
  const CursorState c = Cursor_State();
  // The lower half of the cell or more is a block; fewer lines an underline.
  return c.EndLine >= c.StartLine && c.EndLine - c.StartLine >= 2 ? Shape::Block : Shape::Underline;
}

void Place_Cursor() {
  const Shape wanted = Wanted_Shape();
  if (wanted != Shape::Hidden) {
    const CursorState c = Cursor_State();
    wmove(stdscr, c.Row - 1, c.Column - 1);
  }
  if (wanted == R.Shown) return;
  if (wanted == Shape::Hidden)
    curs_set(0);
  else if (R.Shape_Format)
    curs_set(1);
  else
    curs_set(wanted == Shape::Block ? 2 : 1);
}

void Show_Shape() {
  const Shape wanted = Wanted_Shape();
  if (wanted == R.Shown) return;
  if (wanted != Shape::Hidden && R.Shape_Format)
    Write_Out(tiparm(R.Shape_Format, wanted == Shape::Block ? Steady_Block : Steady_Underline));
  R.Shown = wanted;
}

void Show_Too_Small() {
  werase(stdscr);
  mvwaddstr(stdscr, 0, 0, "Needs 80 x 25");
  curs_set(0);
  R.Shown = Shape::Hidden;
  wrefresh(stdscr);
}

void Bell() { beep(); }

}  // namespace

void Terminal_Handle_Resize() {
  int rows = 0, columns = 0;
  if (!Terminal_Size(rows, columns)) return;
  resizeterm(rows, columns);
  R.Too_Small = rows < Screen_Rows || columns < Screen_Columns;
  R.Drawn_Valid = false;
  R.Shown = Shape::Unknown;
  werase(stdscr);
  clearok(curscr, TRUE);
}

bool Terminal_Has_Mouse() { return R.Mouse; }

void Terminal_Open(const char* programName) {
  if (R.Open) return;
  const std::string need = "needs a terminal of at least 80 x 25 characters";
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) Refuse(programName, need + ".");
  int rows = 0, columns = 0;
  if (!Terminal_Size(rows, columns)) Refuse(programName, need + ".");
  if (rows < Screen_Rows || columns < Screen_Columns)
    Refuse(programName, need + "; this one has " + std::to_string(columns) + " x " + std::to_string(rows) + ".");
  if (tcgetattr(STDIN_FILENO, &R.Found) != 0) Refuse(programName, need + ".");

  Use_Utf8_Locale();
  Install_Terminal_Guards(R.Found);
  R.Term = newterm(nullptr, stdout, stdin);
  if (R.Term == nullptr) {
    Remove_Terminal_Guards();
    const char* type = std::getenv("TERM");
    Refuse(programName, std::string("cannot use the terminal type \"") + (type ? type : "") + "\".");
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  Set_Up_Colours();
  R.Shape_Format = Capability("Ss");
  R.Mouse = Capability("kmous") != nullptr;
  Set_Terminal_Reset_Sequence(Reset_Sequence());
  if (R.Mouse) Write_Out(Mouse_On);

  R.Open = true;
  R.Too_Small = false;
  R.Drawn_Valid = false;
  R.Shown = Shape::Unknown;
  Display_Refresh = Terminal_Refresh;
  Bell_Output = Bell;
  Set_Key_Source(Terminal_Key_Source());
}

void Terminal_Refresh() {
  if (!R.Open) return;
  if (Terminal_Resized) {
    Terminal_Resized = 0;
    Terminal_Handle_Resize();
  }
  if (R.Too_Small) {
    Show_Too_Small();
    return;
  }
  for (unsigned cell = 0; cell < Screen_Cells; ++cell) {
    const bool changed = !R.Drawn_Valid || R.Drawn[cell * 2] != Visible_Screen[cell * 2] ||
                         R.Drawn[cell * 2 + 1] != Visible_Screen[cell * 2 + 1];
    if (changed) Draw_Cell(cell);
  }
  std::memcpy(R.Drawn, Visible_Screen, Screen_Bytes);
  R.Drawn_Valid = true;
  Place_Cursor();
  wrefresh(stdscr);
  Show_Shape();
}

void Terminal_Close() {
  if (!R.Open) return;
  R.Open = false;
  Display_Refresh = nullptr;
  Bell_Output = nullptr;
  Set_Key_Source(Script_Key_Source());
  std::string undo = Mouse_Off;
  if (R.Shape_Format) undo += Default_Cursor_Shape;
  Write_Out(undo);
  endwin();
  delscreen(R.Term);
  R.Term = nullptr;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &R.Found);
  Remove_Terminal_Guards();
}
