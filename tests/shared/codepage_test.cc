// The code page tables against the C library's own converters (iconv's
// CP437 and CP865), the screen glyphs, typed characters and UTF-8.
#include "shared/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <string>

namespace {

// The UTF-8 iconv makes of one byte; empty when it refuses it.
std::string IconvByte(const char* charset, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", charset);
  // iconv_open reports failure as -1 cast to its handle type, not as a null pointer.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  // iconv lowers outLeft by what it wrote, so the difference is the length: CP437 byte 0x9B gives
  // C2 A2, leaving 6 of 8, thus 2 bytes. A terminator could not serve instead, since byte 0
  // converts to a NUL that belongs to the result.
  return std::string(out, sizeof out - outLeft);
}

TEST(CodePage, EveryByteAsTheCLibraryConvertsIt) {
  for (const auto& [page, charset] : {std::pair{CodePage::k437, "CP437"}, std::pair{CodePage::k865, "CP865"}}) {
    // Stops here when the converter is missing, because IconvByte would then return an empty
    // string for each of the 256 bytes and bury the cause under mismatches.
    ASSERT_FALSE(IconvByte(charset, 'A').empty()) << charset << " is not known to iconv";
    for (int b = 0; b < 256; ++b) {
      std::string ours;
      AppendUtf8(ours, CodePageChar(page, static_cast<unsigned char>(b)));
      EXPECT_EQ(ours, IconvByte(charset, static_cast<unsigned char>(b))) << charset << " byte " << b;
      // The string conversion must agree with the single-character one, which the line above has
      // held against iconv.
      EXPECT_EQ(CodePageToUtf8(page, std::string(1, static_cast<char>(b))), ours) << charset << " byte " << b;
    }
  }
}

TEST(CodePage, The865TableDiffersOnlyAtThreeBytes) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const bool differs = CodePageChar(CodePage::k437, byte) != CodePageChar(CodePage::k865, byte);
    // In hexadecimal these are 9B, 9D and AF, the bytes of the two strings below.
    EXPECT_EQ(differs, b == 155 || b == 157 || b == 175) << b;
  }
  EXPECT_EQ(CodePageToUtf8(CodePage::k865, "\x9B\x9D\xAF"), "øØ¤");
  EXPECT_EQ(CodePageToUtf8(CodePage::k437, "\x9B\x9D\xAF"), "¢¥»");
}

// A glyph is what the screen draws for a byte, so control codes have pictures here: 1 is a face
// and 27 an arrow, while 0 shows as a blank.
TEST(CodePage, ScreenGlyphsOfTheControlRange) {
  const struct {
    int code;
    char32_t glyph;
  } glyphs[] = {
      {0, U' '},        {1, U'\u263A'},   {16, U'\u25BA'},  {17, U'\u25C4'},  {24, U'\u2191'},  {25, U'\u2193'},
      {26, U'\u2192'},  {27, U'\u2190'},  {127, U'\u2302'}, {143, U'\u00C5'}, {155, U'\u00F8'}, {157, U'\u00D8'},
      {175, U'\u00A4'}, {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'}, {201, U'\u2554'}, {205, U'\u2550'},
      {219, U'\u2588'}, {249, U'\u2219'}, {250, U'\u00B7'}, {'A', U'A'},
  };
  for (const auto& g : glyphs)
    EXPECT_EQ(CodePageGlyph(CodePage::k865, static_cast<unsigned char>(g.code)), g.glyph) << g.code;
  EXPECT_EQ(CodePageGlyph(CodePage::k437, 155), U'\u00A2');
}

// For the way back to work, no two upper bytes of a page may share a glyph, since CodePageByteOf
// can return only one of them. It answers -1 for a character that it does not map to a byte.
TEST(CodePage, EveryUpperCharacterComesBackFromItsGlyph) {
  for (const CodePage page : {CodePage::k437, CodePage::k865}) {
    for (int c = 128; c < 256; ++c)
      EXPECT_EQ(CodePageByteOf(page, CodePageGlyph(page, static_cast<unsigned char>(c))), c) << c;
    // Ends at 126 because 127 is drawn as U+2302, not as the character of its own number.
    for (int c = 32; c < 127; ++c) EXPECT_EQ(CodePageByteOf(page, static_cast<char32_t>(c)), c) << c;
    EXPECT_EQ(CodePageByteOf(page, U'\u263A'), -1);  // a control-range glyph is not typed
    EXPECT_EQ(CodePageByteOf(page, U'\u20AC'), -1);  // nor the euro sign
  }
  // This letter is byte 155 in page 865; page 437 has the cent sign there and the letter nowhere.
  EXPECT_EQ(CodePageByteOf(CodePage::k437, U'\u00F8'), -1);
}

// Each pair of neighbours is the last code of one length and the first of the next, such as 0x7FF
// in two bytes and 0x800 in three. The NUL case is built with a count, as a plain literal would
// end before it.
TEST(CodePage, Utf8AtEachLengthBoundary) {
  const struct {
    char32_t u;
    std::string utf8;
  } cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(out, c.u);
    EXPECT_EQ(out, c.utf8) << std::hex << static_cast<uint32_t>(c.u);
  }
}

TEST(CodePage, ChosenByNameAndByTheEnvironment) {
  CodePage page = CodePage::k437;
  EXPECT_TRUE(ParseCodePage("865", page));
  EXPECT_EQ(page, CodePage::k865);
  // Only the exact name counts: a prefix, a trailing blank or an extra digit is refused.
  for (const char* bad : {"", "850", "cp865", "865 ", "4370"}) EXPECT_FALSE(ParseCodePage(bad, page)) << bad;

  // The program's own table, QZ_CODEPAGE over it, --codepage over both.
  const struct {
    // A null env means the variable is unset, and an empty one must behave the same, without a
    // warning. A bad variable only warns and leaves the choice to the others, whereas a bad option
    // makes the call fail.
    const char* env;
    const char* option;
    CodePage chosen;
    bool warned, ok;
  } cases[] = {
      {nullptr, "", CodePage::k865, false, true},     {"", "", CodePage::k865, false, true},
      {"437", "", CodePage::k437, false, true},       {"865", "", CodePage::k865, false, true},
      {"ibm865", "", CodePage::k865, true, true},     {"437", "865", CodePage::k865, false, true},
      {nullptr, "437", CodePage::k437, false, true},  {"ibm865", "437", CodePage::k437, true, true},
      {nullptr, "850", CodePage::k865, false, false},
  };
  for (const auto& c : cases) {
    if (c.env == nullptr)
      unsetenv("QZ_CODEPAGE");
    else
      setenv("QZ_CODEPAGE", c.env, 1);
    testing::internal::CaptureStderr();
    std::string error;
    const bool ok = SelectCodePage(CodePage::k865, c.option, "qz-cfg", error);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string name = std::string(c.env ? c.env : "unset") + " / " + c.option;
    EXPECT_EQ(ok, c.ok) << name;
    EXPECT_EQ(error.empty(), c.ok) << name << ": " << error;
    // Checked only after success; a refused option promises nothing here about the board's page.
    if (c.ok) EXPECT_EQ(BoardCodePage(), c.chosen) << name;
    EXPECT_EQ(!err.empty(), c.warned) << name << ": " << err;
  }
  // The variable and the board's page belong to the whole process, so both are put back to a fixed
  // state for the tests that follow.
  unsetenv("QZ_CODEPAGE");
  SetBoardCodePage(CodePage::k437);
}

}  // namespace
