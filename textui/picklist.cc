// The scrolling pick list: geometry of the box, drawing of entries, page and
// scroll arrows, and the key loop with its moves, marks and exits.
#include "textui/picklist.h"

#include <algorithm>
#include <array>

#include "shared/text.h"
#include "textui/keys.h"
#include "textui/screen.h"

PickListUnit PickList;

PickKeySet Pick_Key_Set(std::initializer_list<uint8_t> keys) {
  PickKeySet set;
  for (uint8_t k : keys) set.set(k);
  return set;
}

void Init_Pick_List() {
  PickList = PickListUnit();
  if (!Colour_Display) {
    PickList.PickFrameFg = 15;
    PickList.PickFrameBg = 0;
    PickList.PickNormalFg = 7;
    PickList.PickNormalBg = 0;
    PickList.PickCurrentFg = 15;
    PickList.PickCurrentBg = 0;
  }
}

namespace {

constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kUpArrow = 24;
constexpr uint8_t kDownArrow = 25;
constexpr int kMaxWidth = Screen_Columns - 6;  // the widest text that keeps the box on the screen

// One run's geometry and state.
struct PickRun {
  const std::string* items = nullptr;
  uint16_t itemLength = 0;
  int n = 0;           // entries
  int x1 = 0, x2 = 0;  // columns of the frame
  int y1 = 0, y2 = 0;  // rows of the frame
  int width = 0;       // text width W
  int rows = 0;        // visible entries R
  bool scrolling = false;
  int top = 1;  // PickTop
  int cur = 1;  // PickCurrent
  std::array<uint8_t, kPickMaxEntries + 1> marks{};
};

std::string Entry_Text(const PickRun& run, int i) { return run.items[i - 1].substr(0, run.itemLength).substr(0, 80); }

void Compute_Geometry(PickRun& run) {
  const PickListUnit& s = PickList;
  if (s.PickWidth != 0) {
    run.width = s.PickWidth;
  } else {
    size_t longest = 0;
    for (int i = 1; i <= run.n; ++i) longest = std::max(longest, Entry_Text(run, i).size());
    run.width = int(longest) + 1;
  }
  run.width = std::min(run.width, kMaxWidth);
  const int boxWidth = run.width + 6;
  run.rows = s.PickRows != 0 ? s.PickRows : 10;
  if (run.rows > run.n) run.rows = run.n;
  if (s.PickColumn != 0 && s.PickColumnIsLeft) {
    run.x1 = s.PickColumn;
    run.x2 = run.x1 + boxWidth - 1;
  } else if (s.PickColumn != 0) {
    run.x2 = s.PickColumn;
    run.x1 = run.x2 - boxWidth + 1;
  } else {
    run.x1 = (80 - boxWidth) / 2;
    run.x2 = run.x1 + boxWidth - 1;
  }
  // A box that would stick out at either side is moved onto the screen.
  if (run.x1 < 1) {
    run.x1 = 1;
    run.x2 = boxWidth;
  } else if (run.x2 > Screen_Columns) {
    run.x2 = Screen_Columns;
    run.x1 = run.x2 - boxWidth + 1;
  }
  // At least one entry row above the bottom frame.
  run.y1 = std::min<int>(s.PickRow != 0 ? s.PickRow : 7, Screen_Rows - 2);
  if (run.y1 + run.rows + 1 > Screen_Rows) {
    run.y2 = Screen_Rows;
    run.rows = run.y2 - run.y1 - 1;
  } else {
    run.y2 = run.y1 + run.rows + 1;
  }
  run.scrolling = run.rows < run.n;
}

void Draw_Entry(const PickRun& run, int i, bool current) {
  if (i < run.top || i > run.top + run.rows - 1) return;
  const PickListUnit& s = PickList;
  const char mark = run.marks[i] != 0 ? char(s.PickMarkChar) : ' ';
  std::string line;
  line += current ? char(s.PickLeftMarker) : ' ';
  line += mark;
  line += ' ';
  line += Pad_String(Entry_Text(run, i), run.width, ' ');
  line += current ? char(s.PickRightMarker) : ' ';
  const uint8_t attr =
      current ? Make_Attr(s.PickCurrentFg, s.PickCurrentBg) : Make_Attr(s.PickNormalFg, s.PickNormalBg);
  Write_Attr(run.x1 + 1, run.y1 + 1 + (i - run.top), attr, line);
}

void Draw_Arrows(const PickRun& run) {
  if (!run.scrolling) return;
  const PickListUnit& s = PickList;
  if (run.top > 1) {
    Write_At(run.x2, run.y1 + 1, s.PickFrameFg, s.PickFrameBg, std::string(1, char(kUpArrow)));
  } else {
    Draw_Vertical_Line(run.x2, run.y1 + 1, run.y1 + 1, s.PickFrameFg, s.PickFrameBg, s.PickFrameStyle);
  }
  if (run.top + run.rows - 1 < run.n) {
    Write_At(run.x2, run.y2 - 1, s.PickFrameFg, s.PickFrameBg, std::string(1, char(kDownArrow)));
  } else {
    Draw_Vertical_Line(run.x2, run.y2 - 1, run.y2 - 1, s.PickFrameFg, s.PickFrameBg, s.PickFrameStyle);
  }
}

void Draw_Page(const PickRun& run) {
  for (int i = run.top; i <= run.top + run.rows - 1 && i <= run.n; ++i) Draw_Entry(run, i, false);
  Draw_Entry(run, run.cur, true);
  Draw_Arrows(run);
}

// After a one-step move: scroll when the current entry left the window.
void Show_After_Step(PickRun& run) {
  if (run.cur > run.top + run.rows - 1) {
    ++run.top;
    Draw_Page(run);
  } else if (run.cur < run.top) {
    --run.top;
    Draw_Page(run);
  } else {
    Draw_Entry(run, run.cur, true);
  }
}

void Toggle_Current(PickRun& run) {
  run.marks[run.cur] = run.marks[run.cur] == 0 ? 1 : 0;
  if (run.cur < run.n) {
    Draw_Entry(run, run.cur, false);
    ++run.cur;
  }
  Show_After_Step(run);
}

void Step_Down(PickRun& run, bool wrapAllowed) {
  Draw_Entry(run, run.cur, false);
  if (run.cur < run.n) {
    ++run.cur;
  } else if (!run.scrolling && wrapAllowed) {
    run.cur = 1;
  }
  Show_After_Step(run);
}

void Step_Up(PickRun& run, bool wrapAllowed) {
  Draw_Entry(run, run.cur, false);
  if (run.cur > 1) {
    --run.cur;
  } else if (!run.scrolling && wrapAllowed) {
    run.cur = run.n;
  }
  Show_After_Step(run);
}

// Moves the highlight without scrolling (every entry is visible).
void Jump_Visible(PickRun& run, int target) {
  if (run.cur == target) return;
  Draw_Entry(run, run.cur, false);
  run.cur = target;
  Draw_Entry(run, run.cur, true);
}

void Page_Up(PickRun& run) {
  if (!run.scrolling) {
    Jump_Visible(run, 1);
    return;
  }
  const int r = run.rows;
  if (run.cur > r) {
    run.cur -= r;
    run.top = run.top > r ? run.top - r : 1;
  } else {
    run.cur = 1;
    run.top = 1;
  }
  Draw_Page(run);
}

void Page_Down(PickRun& run) {
  if (!run.scrolling) {
    Jump_Visible(run, run.n);
    return;
  }
  const int r = run.rows;
  if (run.cur + r <= run.n) {
    run.cur += r;
    run.top = run.top + 2 * r - 1 > run.n ? run.n - r + 1 : run.top + r;
  } else {
    run.cur = run.n;
    run.top = run.n - r + 1;
  }
  Draw_Page(run);
}

// Acts on a key that is neither an exit nor a toggle key. Returns true when
// the key ends the list. Codes 128 to 133 are mouse events only when they
// came from the mouse; a typed letter with such a code does nothing here.
bool Act_On_Key(PickRun& run, uint8_t key, bool extended) {
  const bool mouse = extended && key >= Key_Mouse_Up && key <= Key_Mouse_Left_Button;
  if (key == kKeyEsc || (mouse && key == Key_Mouse_Right_Button)) return PickList.PickEscAllowed;
  if (key == Key_Down) {
    Step_Down(run, true);
  } else if (mouse && key == Key_Mouse_Down) {
    Step_Down(run, false);
  } else if (key == Key_Up) {
    Step_Up(run, true);
  } else if (mouse && key == Key_Mouse_Up) {
    Step_Up(run, false);
  } else if (key == Key_Home) {
    if (run.cur != 1) {
      run.cur = 1;
      run.top = 1;
      Draw_Page(run);
    }
  } else if (key == Key_End) {
    if (run.cur != run.n) {
      run.cur = run.n;
      run.top = run.n - run.rows + 1;
      Draw_Page(run);
    }
  } else if (key == Key_PgUp) {
    Page_Up(run);
  } else if (key == Key_PgDn) {
    Page_Down(run);
  }
  return false;
}

}  // namespace

void Run_Pick_List(const std::string* items, uint16_t itemLength, int16_t count) {
  if (count < 1 || items == nullptr) {
    // Nothing to choose from: the list ends at once as if abandoned.
    PickList.PickLastKey = kKeyEsc;
    PickList.PickLastPos = 0;
    return;
  }
  PickRun run;
  run.items = items;
  run.itemLength = itemLength;
  run.n = std::min<int>(count, kPickMaxEntries);
  run.marks = PickList.PickMarks;
  Compute_Geometry(run);

  const PickListUnit& s = PickList;
  Draw_Box(run.x1, run.y1, run.x2, run.y2, s.PickFrameFg, s.PickFrameBg, s.PickFrameStyle);
  Fill_Area(run.x1 + 1, run.y1 + 1, run.x2 - 1, run.y2 - 1, s.PickNormalFg, s.PickNormalBg);
  Draw_Page(run);

  uint8_t key = 0;
  for (;;) {
    key = Get_Key();
    const bool extended = Extended_Key;
    if (PickList.PickKeyHook) PickList.PickKeyHook(key, static_cast<int16_t>(run.cur));
    if (PickList.PickExitKeys.test(key)) break;
    if (key == 0) continue;
    if (PickList.PickToggleKeys.test(key) && PickList.PickToggleAllowed) {
      Toggle_Current(run);
      continue;
    }
    if (Act_On_Key(run, key, extended)) break;
  }
  PickList.PickLastKey = key;
  PickList.PickMarks = run.marks;
  PickList.PickLastPos = static_cast<int16_t>(run.cur);
}
