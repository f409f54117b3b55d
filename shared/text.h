// Text formatting helpers: padding, centring, trimming, upper-casing, number
// and date texts. Every text is a byte string of the PC character set (one
// byte a character, no locale); no result is longer than 255 characters.
#pragma once
#include <cstdint>
#include <string>

using Text = std::string;

// Cuts a text to the 255 characters a length-prefixed string can hold.
Text Cut_255(const Text& s);

Text Replicate(unsigned count, char c);
Text Pad_String(const Text& s, unsigned width, char fill);
Text Pad_String_Left(const Text& s, unsigned width, char fill);
Text Centre_String(const Text& s, unsigned width, char fill);
Text Left_Part(const Text& s, unsigned count);
Text Right_Part(const Text& s, unsigned count);
Text Trim_String(char mode, char c, const Text& s);
unsigned char Upper_Char(unsigned char c);
Text Upper_String(const Text& s);
Text Long_To_Text(int64_t n);
int32_t Text_To_Long(const Text& s);

// System date as DD<sep>MM<sep>YYYY and time as HH<sep>MM<sep>SS (clock.h).
Text Today_Text(char separator);
Text Now_Text(char separator);

// Format_Real of the exact value numerator / denominator (denominator > 0):
// d decimals, "," thousands separators, right-justified in width, or width
// asterisks when it does not fit. Whole numbers pass denominator 1, sizes in
// K pass 1024.
Text Format_Real(int64_t numerator, int64_t denominator, unsigned width, unsigned decimals);

// Date forms 1..6: 1 MM/DD/YY, 2 MM/DD/YYYY, 3 MM/YY, 4 MM/YYYY,
// 5 DD/MM/YY, 6 DD/MM/YYYY.
Text Date_Text(uint16_t day, uint16_t month, uint16_t year, int form);
uint16_t Day_Number(const Text& dateText, int form);
Text Date_Of_Day_Number(uint16_t dayNumber, int form);
char Nth_Digit(const Text& s, unsigned k);
