// The settings of the configuration record as "Name=value" text, for
// scripts: written as the form shows them and read with the form's rules.
#pragma once
#include <string>

#include "shared/config_record.h"

// Every setting, one "Name=value" line each, in the record's order. Texts
// are shown converted from the run's code page to UTF-8, control characters as
// \xNN; Booleans Y or N; the exclusion tables as ranges ("3,7-9").
std::string SettingsText(const ConfigRecord& record);

// Applies one "Name=value" to record. Returns the reason it is refused
// (naming the setting), empty when it was taken.
std::string ApplySetting(const std::string& assignment, ConfigRecord& record);

// The pieces, for the tests.
std::string ShowText(const std::string& bytes);
// UTF-8 text to the run's code page; the reason it cannot be, empty when it can.
std::string TextToCodePage(const std::string& utf8, std::string& bytes);
