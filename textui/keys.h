// The keyboard and mouse reader: every key and mouse event as one byte code.
//
// Codes of Get_Key: a character key gives its character code 1..255 with
// Extended_Key off. An extended key with scan code s gives s + 128 for s in
// 15, 16-25, 30-38, 44-50, 59-68, 71-73, 75, 77, 79-127, and s + 6 for s in
// 128-140; other extended keys are swallowed. Mouse events (Extended_Key on):
// 128 up (wheel up), 129 down (wheel down), 130 left, 131 right, 132 right
// button, 133 left button. Codes 128..133 mean the mouse only when
// Extended_Key is on: typed u-umlaut is 129 with Extended_Key off.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Codes the programs use.
enum : uint8_t {
  Key_Mouse_Up = 128,
  Key_Mouse_Down = 129,
  Key_Mouse_Left = 130,
  Key_Mouse_Right = 131,
  Key_Mouse_Right_Button = 132,
  Key_Mouse_Left_Button = 133,
  Key_Shift_Tab = 143,
  Key_F1 = 187,
  Key_F9 = 195,
  Key_F10 = 196,
  Key_Home = 199,
  Key_Up = 200,
  Key_PgUp = 201,
  Key_Left = 203,
  Key_Right = 205,
  Key_End = 207,
  Key_Down = 208,
  Key_PgDn = 209,
  Key_Ins = 210,
  Key_Del = 211,
  Key_Ctrl_Left = 243,
  Key_Ctrl_Right = 244,
};

// PC scan codes of the extended keys the terminal produces.
enum : uint8_t {
  Scan_Shift_Tab = 15,
  Scan_F1 = 59,
  Scan_F10 = 68,
  Scan_Home = 71,
  Scan_Up = 72,
  Scan_PgUp = 73,
  Scan_Left = 75,
  Scan_Right = 77,
  Scan_End = 79,
  Scan_Down = 80,
  Scan_PgDn = 81,
  Scan_Ins = 82,
  Scan_Del = 83,
  Scan_Ctrl_Left = 115,
  Scan_Ctrl_Right = 116,
  Scan_Alt_1 = 120,
  Scan_Alt_9 = 128,
  Scan_Alt_0 = 129,
  Scan_F11 = 133,
  Scan_F12 = 134,
};

extern bool Extended_Key;                      // the last code came from an extended key or the mouse
extern void (*Idle_Hook)();                    // called while Get_Key waits
extern void (*Key_Filter_Hook)(uint8_t& key);  // sees every code before Get_Key returns it

// Start-up of the reader: hooks that do nothing, Extended_Key off. Mouse
// events count only when the key source reports a mouse. After a button code
// the reader pauses 200 ms (SleepMs) and drops the further presses of that
// button that are waiting then.
void Init_Keyboard();

// Waits for a key or mouse event and returns its code; sets Extended_Key.
uint8_t Get_Key();
// A key or mouse event is waiting (nothing is read).
bool Key_Pressed();
// Waits until a key or mouse event is waiting, leaving it unread.
void Wait_Key_Pressed();

// The mapping of an extended key's scan code: true and its code, or false
// when the key is not returned.
bool Map_Scan_Code(uint8_t scan, uint8_t& code);

// ---- Key sources ----
// One raw event of the keyboard or the mouse.
enum class RawKind : uint8_t { Character, Extended, Mouse };
enum : uint8_t { Mouse_Left_Button = 1, Mouse_Right_Button = 2 };
struct RawInput {
  RawKind Kind;
  uint8_t Code;     // Character: 1..255; Extended: the scan code
  uint8_t Buttons;  // Mouse: buttons pressed (Mouse_Left_Button | Mouse_Right_Button)
  int8_t Wheel;     // Mouse: -1 wheel up, +1 wheel down, 0 none
};

struct KeySource {
  // Waits up to waitMs milliseconds for an event; true and the event when
  // one came. Throws KeyScriptExhausted (scripted source) instead of waiting
  // for ever.
  bool (*Read)(RawInput& input, int waitMs);
  // An event is waiting.
  bool (*Waiting)();
  // Whether the source reports mouse events at all.
  bool (*Mouse_Present)();
};

// The source Get_Key reads from; the scripted source unless changed.
void Set_Key_Source(const KeySource& source);

// ---- Scripted key source (tests) ----
// Get_Key on an empty script throws this, so a test never hangs.
struct KeyScriptExhausted {};

const KeySource& Script_Key_Source();
void Script_Clear();
void Script_Char(uint8_t c);                 // character 1..255
void Script_Text(const std::string& bytes);  // every byte a character key
void Script_Scan(uint8_t scan);              // extended key by scan code
void Script_Mouse(uint8_t buttons, int8_t wheel = 0);
void Script_Mouse_Present(bool present);  // default: no mouse
size_t Script_Remaining();

// Empty scripted source, no mouse, Init_Keyboard.
void Reset_Keys_For_Tests();
