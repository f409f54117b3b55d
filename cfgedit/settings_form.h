// The settings form: fourteen fields of the field engine, one per setting of
// the configuration record, and the three hooks through which the utility
// takes part in the editing (abort and changed flag, the F9 / F10 pickers,
// the checks on leaving a field, the Ins indicator).
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct FormFieldLayout {
  uint8_t row;
  uint8_t column;
  const char* label;
};

constexpr uint8_t kFormFieldCount = 14;
// Field k of the form is kFormFields[k - 1].
extern const std::array<FormFieldLayout, kFormFieldCount> kFormFields;

// LoadFormCopies, then the engine's set-up with the fields bound to the copies.
void SetUpSettingsForm();
// Runs the form from field 1; when it ended with a change, writes the copies
// back into the working record and saves it.
void RunSettingsForm();

// The hooks given to the engine.
void FormKeyHandler(uint8_t& key, uint8_t& field, uint8_t& action);
void FormLeaveCheck(uint8_t& field, uint8_t& action);
void InsertIndicator(bool insertOn);
