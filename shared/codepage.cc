/*
 * Converts bytes and whole texts between two code pages and Unicode, with Upper as the one lookup
 * for bytes from 128 up. CodePageByteOf searches through it in reverse, and UpperUtf8 keeps its
 * results ready encoded for CodePageToUtf8. These conversions take the page as an argument; the
 * page of the run is held apart in boardPage, which SelectCodePage sets from the program's
 * default, the environment and the option, in rising priority. boardPage has no lock, so set it
 * before other threads read it.
 */
#include "shared/codepage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Code page 437, bytes 128 to 255.
const char16_t kCp437Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The glyphs the PC screen shows for the control range 0 to 31 (0 blank).
const char16_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char16_t kHouse = 0x2302;  // 127

CodePage boardPage = CodePage::k437;

// Code page 865 differs from 437 in three places: o and O with a stroke
// where 437 has cent and yen, and the currency sign for the right guillemet.
char32_t Upper(CodePage page, unsigned char byte) {
  // byte must be 128 or more, as the table index is byte - 128. The three differing bytes are
  // answered before the shared table is read: 155 gives 0x00F8 in page 865 and 0x00A2 in 437.
  if (page == CodePage::k865) {
    if (byte == 155) return 0x00F8;
    if (byte == 157) return 0x00D8;
    if (byte == 175) return 0x00A4;
  }
  return kCp437Upper[byte - 128];
}

}  // namespace

char32_t CodePageChar(CodePage page, unsigned char byte) { return byte < 128 ? byte : Upper(page, byte); }

char32_t CodePageGlyph(CodePage page, unsigned char byte) {
  if (byte < 32) return kControlGlyphs[byte];
  if (byte == 127) return kHouse;
  return CodePageChar(page, byte);
}

// Control codes and 127 give -1, although CodePageChar returns them as themselves. For 0x00F8 the
// search finds 155 in page 865 and nothing in 437.
int CodePageByteOf(CodePage page, char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  for (int c = 128; c < 256; ++c)
    if (Upper(page, static_cast<unsigned char>(c)) == u) return c;
  return -1;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x2592 becomes E2 96 92.
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

namespace {

struct UpperTable {
  // The bytes have no terminator; length tells how many of the four count. The characters of both
  // pages need two or three.
  char bytes[128][4];
  uint8_t length[128];
};

UpperTable MakeUpperTable(CodePage page) {
  UpperTable table{};
  for (int b = 128; b < 256; ++b) {
    std::string utf8;
    AppendUtf8(utf8, Upper(page, static_cast<unsigned char>(b)));
    std::copy(utf8.begin(), utf8.end(), table.bytes[b - 128]);
    table.length[b - 128] = static_cast<uint8_t>(utf8.size());
  }
  return table;
}

}  // namespace

std::string_view UpperUtf8(CodePage page, unsigned char byte) {
  // Both tables are built on the first call; if threads arrive together, one builds while the
  // others wait. They last as long as the program, so the returned views stay valid.
  static const UpperTable k437 = MakeUpperTable(CodePage::k437), k865 = MakeUpperTable(CodePage::k865);
  const UpperTable& table = page == CodePage::k865 ? k865 : k437;
  return {table.bytes[byte - 128], table.length[byte - 128]};
}

std::string CodePageToUtf8(CodePage page, std::string_view bytes) {
  std::string out;
  // Only a first guess: a text made of upper-half bytes needs two or three times its size, and the
  // string then grows.
  out.reserve(bytes.size() + bytes.size() / 2);
  // Each round copies a run of ASCII whole and then converts the one byte that ended it. For 'a',
  // 0x86, 'b' the first round appends 'a' and C3 A5, and the second appends 'b' and finds no byte
  // left to convert.
  for (size_t i = 0; i < bytes.size();) {
    size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 128) ++run;
    out.append(bytes, i, run - i);
    if (run < bytes.size()) out += UpperUtf8(page, static_cast<unsigned char>(bytes[run++]));
    i = run;
  }
  return out;
}

bool ParseCodePage(std::string_view text, CodePage& page) {
  if (text == "437") {
    page = CodePage::k437;
    return true;
  }
  if (text == "865") {
    page = CodePage::k865;
    return true;
  }
  return false;
}

const char* CodePageName(CodePage page) { return page == CodePage::k865 ? "865" : "437"; }

CodePage BoardCodePage() { return boardPage; }
void SetBoardCodePage(CodePage page) { boardPage = page; }

bool CodePageFromEnvironment(CodePage& page, bool& bad) {
  bad = false;
  const char* value = std::getenv("QZ_CODEPAGE");
  // An empty value counts as unset, so it is not reported as bad.
  if (value == nullptr || *value == '\0') return false;
  if (ParseCodePage(value, page)) return true;
  bad = true;
  return false;
}

bool SelectCodePage(CodePage own, const std::string& option, const char* program, std::string& error) {
  SetBoardCodePage(own);
  CodePage page = own;
  bool bad = false;
  // A bad value leaves page equal to own, so the message below names the table really in use.
  if (CodePageFromEnvironment(page, bad)) SetBoardCodePage(page);
  if (bad)
    std::fprintf(stderr, "%s: QZ_CODEPAGE=%s names no code page (437 or 865); using %s\n", program,
                 std::getenv("QZ_CODEPAGE"), CodePageName(page));
  if (option.empty()) return true;
  // When this fails, the table chosen so far stays set and only the message tells of the bad
  // option.
  if (!ParseCodePage(option, page)) {
    error = "invalid code page '" + option + "' (437 or 865)";
    return false;
  }
  SetBoardCodePage(page);
  return true;
}
