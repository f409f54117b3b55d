// The PC character sets a board's texts are written in (code page 437, and
// 865 with the Nordic letters) as Unicode, and UTF-8 encoding. Every
// conversion between the board's bytes and Unicode in both programs takes
// the one table chosen for the run (--codepage or QZ_CODEPAGE).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class CodePage : uint8_t { k437, k865 };

// A byte as text: bytes below 128 are themselves (control characters
// included), the upper half the code page's characters.
char32_t CodePageChar(CodePage page, unsigned char byte);
// A byte as the PC screen shows it: the control range as its glyphs
// (smileys, arrows, ...), 0 as a blank, 127 as a house.
char32_t CodePageGlyph(CodePage page, unsigned char byte);
// The byte of a typed character: printable ASCII and the characters of
// the upper half; -1 when the code page lacks it.
int CodePageByteOf(CodePage page, char32_t u);

// u (below 0x110000) appended in UTF-8.
void AppendUtf8(std::string& out, char32_t u);
// Every byte as CodePageChar, in UTF-8.
std::string CodePageToUtf8(CodePage page, std::string_view bytes);
// The UTF-8 of an upper-half byte (128..255), 2 or 3 bytes: a table for
// converters that go through long texts.
std::string_view UpperUtf8(CodePage page, unsigned char byte);

// "437" or "865".
bool ParseCodePage(std::string_view text, CodePage& page);
const char* CodePageName(CodePage page);

// The table of the run: the program's own until one is chosen.
CodePage BoardCodePage();
void SetBoardCodePage(CodePage page);
// QZ_CODEPAGE when set: true and page chosen when it names a known table;
// false with page untouched when it is unset; otherwise false and bad set.
bool CodePageFromEnvironment(CodePage& page, bool& bad);

// The program's own table, QZ_CODEPAGE over it, then the --codepage value
// over both (empty when not given). A QZ_CODEPAGE that names no table is
// reported on standard error and passed over; such a --codepage value is a
// usage error: false with its message.
bool SelectCodePage(CodePage own, const std::string& option, const char* program, std::string& error);
