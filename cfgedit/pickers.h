// The include / exclude pickers: F10 lists MBBS's file directories, F9 its
// conferences, with a star at every excluded entry. Toggled marks kept with
// ^Z go into the form's exclusion copies.
#pragma once
#include <array>
#include <string>

// Sets the pick list's settings for both pickers; once, before the form.
void ApplyPickerListSettings();
void OpenDirPicker();
void OpenConfPicker();

// The item array handed to the pick list, shared by both pickers: entry k
// (from 0 here) shows directory or conference k.
extern std::array<std::string, 256> PickerNames;

// Header lines of the pickers, rows 2 to 4 at column 20.
extern const std::array<const char*, 3> kDirPickerHeader;
extern const std::array<const char*, 3> kConfPickerHeader;
