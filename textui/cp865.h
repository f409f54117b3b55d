// Code page 865 to Unicode and back.
#pragma once

// The glyph of every character code as the PC screen shows it.
extern const char16_t Cp865_Unicode[256];

// The code page 865 code of a typed character: printable ASCII and the
// characters 128..255; -1 when code page 865 lacks it.
int Unicode_To_Cp865(char32_t u);
