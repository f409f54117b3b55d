// The scripted key source: tests queue the keys and mouse events a user
// would give; reading past the end throws KeyScriptExhausted.
#include <deque>

#include "textui/keys.h"

namespace {

std::deque<RawInput> Script;
bool Mouse_Wanted = false;

bool Script_Read(RawInput& input, int) {
  if (Script.empty()) throw KeyScriptExhausted{};
  input = Script.front();
  Script.pop_front();
  return true;
}

bool Script_Waiting() { return !Script.empty(); }

bool Script_Has_Mouse() { return Mouse_Wanted; }

const KeySource Scripted = {Script_Read, Script_Waiting, Script_Has_Mouse};

}  // namespace

const KeySource& Script_Key_Source() { return Scripted; }

void Script_Clear() { Script.clear(); }

void Script_Char(uint8_t c) { Script.push_back({RawKind::Character, c, 0, 0}); }

void Script_Text(const std::string& bytes) {
  for (char c : bytes) Script_Char(static_cast<uint8_t>(c));
}

void Script_Scan(uint8_t scan) { Script.push_back({RawKind::Extended, scan, 0, 0}); }

void Script_Mouse(uint8_t buttons, int8_t wheel) { Script.push_back({RawKind::Mouse, 0, buttons, wheel}); }

void Script_Mouse_Present(bool present) { Mouse_Wanted = present; }

size_t Script_Remaining() { return Script.size(); }
