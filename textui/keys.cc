// The keyboard and mouse reader: raw events of the key source become the
// one-byte codes of Get_Key.
#include "textui/keys.h"

#include <optional>

#include "shared/clock.h"
#include "textui/screen.h"

bool Extended_Key = false;
void (*Idle_Hook)() = nullptr;
void (*Key_Filter_Hook)(uint8_t& key) = nullptr;

namespace {

constexpr int Poll_Ms = 50;  // how long one pass waits before Idle_Hook runs again
constexpr uint32_t Button_Pause_Ms = 200;

void Do_Nothing() {}
void Filter_Nothing(uint8_t&) {}

const KeySource* Source = nullptr;
// An event read while looking ahead (a pending key after a mouse button, or
// the event Wait_Key_Pressed waited for).
std::optional<RawInput> Pending;

const KeySource& Current_Source() { return Source ? *Source : Script_Key_Source(); }

bool Read_Event(RawInput& input, int waitMs) {
  if (Pending) {
    input = *Pending;
    Pending.reset();
    return true;
  }
  return Current_Source().Read(input, waitMs);
}

// After a button code: the pause, then the further presses of the same
// button that came meanwhile are dropped.
void Drop_Repeated_Presses(uint8_t button) {
  SleepMs(Button_Pause_Ms);
  RawInput next;
  while (!Pending && Current_Source().Waiting() && Current_Source().Read(next, 0)) {
    const bool same_press = next.Kind == RawKind::Mouse && next.Buttons == button && next.Wheel == 0;
    if (!same_press) Pending = next;
  }
}

// The code of one mouse event, or false for an event that gives none.
bool Mouse_Code(const RawInput& input, uint8_t& code) {
  bool found = false;
  if (input.Buttons == Mouse_Left_Button) {
    code = Key_Mouse_Left_Button;
    found = true;
  } else if (input.Buttons == Mouse_Right_Button) {
    code = Key_Mouse_Right_Button;
    found = true;
  }
  if (found) Drop_Repeated_Presses(input.Buttons);
  // A movement replaces a button code of the same event.
  if (input.Wheel < 0) {
    code = Key_Mouse_Up;
    found = true;
  } else if (input.Wheel > 0) {
    code = Key_Mouse_Down;
    found = true;
  }
  return found;
}

// The code of one raw event; false when the event gives no code.
bool Code_Of(const RawInput& input, uint8_t& code) {
  switch (input.Kind) {
    case RawKind::Character:
      if (input.Code == 0) return false;
      Extended_Key = false;
      code = input.Code;
      return true;
    case RawKind::Extended: Extended_Key = true; return Map_Scan_Code(input.Code, code);
    case RawKind::Mouse:
      if (!Current_Source().Mouse_Present() || !Mouse_Code(input, code)) return false;
      Extended_Key = true;
      return true;
  }
  return false;
}

}  // namespace

bool Map_Scan_Code(uint8_t s, uint8_t& code) {
  const bool plus_128 = s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) ||
                        (s >= 59 && s <= 68) || (s >= 71 && s <= 73) || s == 75 || s == 77 || (s >= 79 && s <= 127);
  if (plus_128) {
    code = static_cast<uint8_t>(s + 128);
    return true;
  }
  if (s >= 128 && s <= 140) {
    code = static_cast<uint8_t>(s + 6);
    return true;
  }
  return false;
}

void Set_Key_Source(const KeySource& source) {
  Source = &source;
  Pending.reset();
}

void Init_Keyboard() {
  Idle_Hook = Do_Nothing;
  Key_Filter_Hook = Filter_Nothing;
  Extended_Key = false;
}

uint8_t Get_Key() {
  Show_Screen();
  for (;;) {
    if (Idle_Hook) Idle_Hook();
    RawInput input;
    if (!Read_Event(input, Poll_Ms)) continue;
    uint8_t code = 0;
    if (!Code_Of(input, code)) continue;
    if (Key_Filter_Hook) Key_Filter_Hook(code);
    return code;
  }
}

bool Key_Pressed() { return Pending.has_value() || Current_Source().Waiting(); }

void Wait_Key_Pressed() {
  Show_Screen();
  while (!Pending) {
    if (Idle_Hook) Idle_Hook();
    RawInput input;
    if (Current_Source().Read(input, Poll_Ms)) Pending = input;
  }
}

void Reset_Keys_For_Tests() {
  Script_Clear();
  Script_Mouse_Present(false);
  Set_Key_Source(Script_Key_Source());
  Init_Keyboard();
}
