// The fixed texts of the utility's screen: title, file-name line, the form's
// labels, the two hint lines and the help lines with the Ins indicator.
#pragma once
#include <string>

// Title on row 1 and the credit line on row 2, white on red.
void PaintTitle();
// The fourteen labels at column 1 and the F9 / F10 hint lines on rows 21, 22.
void PaintFormLabels();
// Rows 24 and 25 in blue on light grey, with "Ins" at column 76 of row 24.
void PaintHelpLines();
// The whole screen blank in light grey on black, the cursor at the top left.
void ClearWholeScreen();

// The texts, for the tests.
extern const char* const kTitleText;
std::string CreditLine();  // 62 characters
