/*
 * Decides whether produced text equals a stored golden file and explains the first differences
 * when it does not. MatchesGolden compares the raw bytes; splitting into lines and decoding serve
 * the message alone and cannot turn a difference into a match. On a difference the actual bytes
 * are saved before the message is built, so they can be compared or copied over with other tools.
 * QZ_SOURCE_DIR is the root for reading and QZ_BUILD_DIR the root for saving.
 */
#include "golden_diff.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Code page 437, bytes 128..255.
const char* const kHighHalf[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ",      "Æ", "ô", "ö", "ò",
    "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",      "¿", "⌐", "¬", "½",
    "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜",      "╛", "┐", "└", "┴",
    "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙",      "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ",      "Ω", "δ", "∞", "φ",
    "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};

// Splits at CR LF; a final CR LF does not start another line.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "A", CR LF, CR LF, "B" gives "A", "" and "B"; empty input gives no lines at all. A CR or LF on
  // its own stays inside its line.
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Just the file name of the golden path is kept, so a later difference in a golden file of the
// same name replaces the saved one. An error in making the folder is ignored, and the caller still
// gets its message.
void SaveActual(const std::string& actual, const std::string& goldenRelativePath) {
  std::filesystem::path dir = std::filesystem::path(QZ_BUILD_DIR) / "golden-actual";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  std::ofstream(dir / std::filesystem::path(goldenRelativePath).filename(), std::ios::binary) << actual;
}

}  // namespace

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string ReadSourceFile(const std::string& relativePath) {
  std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / relativePath, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << relativePath;
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadableCp437(const std::string& bytes) {
  std::string out;
  // The loop variable must be unsigned: with a signed char the bytes from 128 up would be negative
  // and miss the table.
  for (unsigned char c : bytes) {
    if (c >= 128) {
      out += kHighHalf[c - 128];
    } else if (c < 32 || c == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenRelativePath) {
  // A golden file that cannot be read counts as empty here, but ReadSourceFile has already
  // recorded a failure, so empty actual text does not let the test pass.
  const std::string expected = ReadSourceFile(goldenRelativePath);
  if (actual == expected) return ::testing::AssertionSuccess();
  SaveActual(actual, goldenRelativePath);

  const std::vector<std::string> want = SplitCrLf(expected), got = SplitCrLf(actual);
  std::ostringstream message;
  message << goldenRelativePath << " differs (expected " << expected.size() << " bytes in " << want.size()
          << " lines, got " << actual.size() << " bytes in " << got.size() << " lines; actual saved in " << QZ_BUILD_DIR
          << "/golden-actual):\n";
  int shown = 0;
  // Lines are paired by position, so one inserted line makes the ones after it differ as well; the
  // report stops after 20 differing lines.
  for (size_t i = 0; i < std::max(want.size(), got.size()) && shown < 20; ++i) {
    // A null pointer marks a side that has run out of lines. It is shown as (none), unlike an
    // empty line, which is shown as (0) ||.
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w && g && *w == *g) continue;
    ++shown;
    message << "line " << i + 1 << ":\n";
    message << "  expected " << (w ? "(" + std::to_string(w->size()) + ") |" + ReadableCp437(*w) + "|" : "(none)")
            << "\n";
    message << "  actual   " << (g ? "(" + std::to_string(g->size()) + ") |" + ReadableCp437(*g) + "|" : "(none)")
            << "\n";
  }
  // This happens when one side lacks the final CR LF: "A" with and without it splits into the same
  // single line.
  if (shown == 0) message << "  the lines agree; the difference is in the line ends\n";
  return ::testing::AssertionFailure() << message.str();
}
