// Scripted input for the form and pick list tests: typed characters,
// extended keys by scan code and mouse events, queued on the scripted key
// source in order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "textui/keys.h"

// The kind decides which of the other fields count; the rest keep their defaults. T, X, Wheel and
// Button fill the struct by position, so the fields cannot change their order without them.
struct ScriptedInput {
  enum Kind { Typed, Extended, Mouse } kind;
  std::string text;  // Typed: every byte one character key
  uint8_t code = 0;  // Extended: scan code; Mouse: buttons
  int8_t wheel = 0;  // Mouse: -1 up, +1 down
};

// A text of several characters gives as many keys from one element: T("xq") is two key presses.
inline ScriptedInput T(const std::string& text) { return {ScriptedInput::Typed, text}; }
// Takes the scan code, not the code Get_Key returns for it: X(15) is read back as 143.
inline ScriptedInput X(uint8_t scan) { return {ScriptedInput::Extended, "", scan}; }
inline ScriptedInput Wheel(int8_t direction) { return {ScriptedInput::Mouse, "", 0, direction}; }
inline ScriptedInput Button(uint8_t buttons) { return {ScriptedInput::Mouse, "", buttons}; }

inline const ScriptedInput kEsc = T("\x1b");
inline const ScriptedInput kTab = T("\t");
inline const ScriptedInput kEnter = T("\r");
inline const ScriptedInput kBackspace = T("\b");
inline const ScriptedInput kCtrlE = T("\x05");
inline const ScriptedInput kCtrlY = T("\x19");
inline const ScriptedInput kCtrlZ = T("\x1a");
inline const ScriptedInput kSpace = T(" ");
inline const ScriptedInput kUp = X(Scan_Up);
inline const ScriptedInput kDown = X(Scan_Down);
inline const ScriptedInput kLeft = X(Scan_Left);
inline const ScriptedInput kRight = X(Scan_Right);
inline const ScriptedInput kHome = X(Scan_Home);
inline const ScriptedInput kEnd = X(Scan_End);
inline const ScriptedInput kPgUp = X(Scan_PgUp);
inline const ScriptedInput kPgDn = X(Scan_PgDn);
inline const ScriptedInput kIns = X(Scan_Ins);
inline const ScriptedInput kDel = X(Scan_Del);
inline const ScriptedInput kShiftTab = X(Scan_Shift_Tab);
inline const ScriptedInput kF1 = X(Scan_F1);
inline const ScriptedInput kF2 = X(Scan_F1 + 1);

// Only queues; the keys are read when the code under test asks for them. Mouse events count only
// after Script_Mouse_Present(true), which is left to the test.
inline void Script_Inputs(const std::vector<ScriptedInput>& inputs) {
  for (const ScriptedInput& in : inputs) {
    switch (in.kind) {
      case ScriptedInput::Typed: Script_Text(in.text); break;
      case ScriptedInput::Extended: Script_Scan(in.code); break;
      case ScriptedInput::Mouse: Script_Mouse(in.code, in.wheel); break;
    }
  }
}

// The count must not be negative: it turns into an unsigned size, for which the vector throws
// std::length_error.
inline std::vector<ScriptedInput> Repeat(const ScriptedInput& in, int times) {
  return std::vector<ScriptedInput>(times, in);
}

// Joins lists in the order given: {{kEnd}, Repeat(kUp, 17)} becomes 18 inputs.
inline std::vector<ScriptedInput> Concat(std::initializer_list<std::vector<ScriptedInput>> parts) {
  std::vector<ScriptedInput> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
