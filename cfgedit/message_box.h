// The utility's message box: one line in a small green window on rows 9 to
// 11, shown for a fixed time and then (usually) removed again.
#pragma once
#include <cstdint>
#include <string>

// Opens the box from column x1 to x2, writes text from column x1 + 2 on row
// 10, waits ms milliseconds and, when remove is true, closes the box so that
// what was under it comes back.
void ShowMessageBox(int x1, int x2, const std::string& text, uint32_t ms, bool remove);
