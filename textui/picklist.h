// The scrolling pick list: a framed box of short texts, a highlight moved
// with the cursor keys (and the mouse), marks toggled on entries, and an end
// on a configurable set of keys. One list runs at a time; its settings and
// results are the fields of PickList, written and read directly by the
// caller. The list neither saves nor removes what it draws.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

using PickKeySet = std::bitset<256>;
// Called for every key read, before the list acts on it; may change the key.
using PickKeyHookProc = std::function<void(uint8_t& key, int16_t current)>;

constexpr int kPickMaxEntries = 257;

PickKeySet Pick_Key_Set(std::initializer_list<uint8_t> keys);

struct PickListUnit {
  // Settings; the defaults below are those of a colour screen.
  uint8_t PickColumn = 0;        // 0 centres the box on 80 columns
  bool PickColumnIsLeft = true;  // a non-zero PickColumn is the left edge (else the right)
  uint8_t PickRow = 0;           // top row; 0 means 7
  uint8_t PickRows = 0;          // visible entries; 0 means 10
  uint8_t PickWidth = 0;         // text width; 0 means longest entry + 1
  bool PickEscAllowed = true;    // Esc and the right button end the list
  uint8_t PickFrameStyle = 1;    // Draw_Box style
  uint8_t PickFrameFg = 14, PickFrameBg = 1;
  uint8_t PickNormalFg = 7, PickNormalBg = 1;
  uint8_t PickCurrentFg = 15, PickCurrentBg = 4;
  uint8_t PickLeftMarker = 16;
  uint8_t PickRightMarker = 17;
  uint8_t PickMarkChar = '*';
  bool PickToggleAllowed = true;
  PickKeySet PickExitKeys = Pick_Key_Set({13, 26});
  PickKeySet PickToggleKeys = Pick_Key_Set({32});
  PickKeyHookProc PickKeyHook;  // empty = does nothing

  // Input and results. PickMarks[k] is the mark of entry k (1..257),
  // non-zero = marked; index 0 is unused.
  std::array<uint8_t, kPickMaxEntries + 1> PickMarks{};
  uint8_t PickLastKey = 0;  // the key that ended the list, as the hook left it
  int16_t PickLastPos = 0;  // the current entry when the list ended
};

extern PickListUnit PickList;

// Sets every setting to its default (monochrome colours when the video
// layer found no colour display) and clears marks and results.
void Init_Pick_List();

// Runs a list of count entries (1 to 257): items[0] .. items[count - 1],
// each cut to itemLength characters (and to 80) when drawn. Only the first
// 257 entries of a longer list are shown; without entries the list ends at
// once with PickLastKey Esc (27) and PickLastPos 0, drawing nothing. A box
// that would not fit is kept on the screen: the text width is at most 74,
// the box is moved inside columns 1 to 80 and its top row to 23 at most.
void Run_Pick_List(const std::string* items, uint16_t itemLength, int16_t count);
