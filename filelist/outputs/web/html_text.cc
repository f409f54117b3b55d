/*
 * Turns bytes in the board's code page into escaped UTF-8 HTML, and numbers into readable figures.
 * AppendHtmlText copies runs of plain ASCII whole and converts each byte between them by its kind.
 */
#include "filelist/outputs/web/html_text.h"

#include "filelist/outputs/rendition.h"
#include "shared/codepage.h"

namespace {

// The entity of one of the printable bytes HTML would take as markup:
// & < > " and, the one left, '.
const char* HtmlEntity(char c) {
  // The default is right only because AppendHtmlText sends nothing here but the five markup signs.
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return "&#39;";
  }
}

// Printable ASCII that HTML takes as it is.
bool PlainHtmlByte(unsigned char b) {
  return b >= 32 && b < 127 && b != '&' && b != '<' && b != '>' && b != '"' && b != '\'';
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view boardBytes) {
  const CodePage page = BoardCodePage();
  for (size_t i = 0; i < boardBytes.size();) {
    size_t run = i;
    while (run < boardBytes.size() && PlainHtmlByte(static_cast<unsigned char>(boardBytes[run]))) ++run;
    out.append(boardBytes.data() + i, run - i);
    // Needed before the read below, which would otherwise go past the end when the text ends in a
    // plain run.
    if (run == boardBytes.size()) break;
    const char c = boardBytes[run];
    const auto b = static_cast<unsigned char>(c);
    // A line feed is below 32 and so becomes a glyph, not a line break; callers add their own
    // breaks between lines.
    if (b >= 128)
      out += UpperUtf8(page, b);
    else if (b < 32 || b == 127)
      AppendUtf8(out, CodePageGlyph(page, b));
    else
      out += HtmlEntity(c);
    i = run + 1;
  }
}

std::string HtmlText(std::string_view boardBytes) {
  std::string out;
  AppendHtmlText(out, boardBytes);
  return out;
}

void AppendHumanSize(std::string& out, int64_t bytes) {
  if (bytes < 1024) {
    AppendNumber(out, bytes);
    out += " B";
    return;
  }
  static const char* const kUnits[] = {" KiB", " MiB", " GiB", " TiB"};
  // Tenths of the unit, rounded half up, from the exact count.
  int unit = 0;
  int64_t divisor = 1024;
  // Stops at TiB, the last unit, however large the count.
  while (unit < 3 && bytes >= divisor * 1024) {
    divisor *= 1024;
    ++unit;
  }
  // 2,300,000 bytes in MiB give 22 tenths, shown as 2.2 MiB. For 1,048,575 bytes the tenths in KiB
  // round to 10240, so the next line moves to 1.0 MiB.
  const int64_t tenths = (bytes * 10 + divisor / 2) / divisor;
  if (tenths >= 10240 && unit < 3) return AppendHumanSize(out, divisor * 1024);  // 1023.96 KiB is 1.0 MiB
  AppendNumber(out, tenths / 10);
  out += '.';
  out += static_cast<char>('0' + tenths % 10);
  out += kUnits[unit];
}

std::string HumanSize(int64_t bytes) {
  std::string out;
  AppendHumanSize(out, bytes);
  return out;
}

std::string GroupedNumber(int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: in 1234567 before the 2 and the
    // 5. The sign is kept out of digits, so -123456 gives -123,456.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}
