// Reading a board description: one statement a line, see FORMAT.md.
#include "board_description.h"

#include <cctype>
#include <map>

#include "shared/codepage.h"

namespace {

// Turns the text of a description into a BoardDescription, one line at a time.
// ParseBoardDescription cuts the text into lines, TokenizeLine splits a line into tokens, and
// ParseStatement picks a setter or a record parser by the first token. The parsers report a
// mistake as std::invalid_argument without a position; the line loop catches it and Fail adds the
// line number. Statements act on the board as built so far, so their order can matter. Names and
// paths bound for the board go through ToCp437, numeric fields through ParseNumber with a range
// for each field.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw DescriptionError("line " + std::to_string(line) + ": " + what);
}

// Built once, on the first lookup. It holds bytes 128 to 255 because ToCp437 passes the lower half
// through unchanged; a glyph that code page 437 shows for a control code is therefore not found
// and has to be written as {HH}.
const std::map<std::string, uint8_t>& Cp437ByUtf8() {
  static const std::map<std::string, uint8_t> table = [] {
    std::map<std::string, uint8_t> t;
    for (int b = 128; b < 256; ++b) t.emplace(CodePageToUtf8(CodePage::k437, std::string(1, static_cast<char>(b))), b);
    return t;
  }();
  return table;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // std::toupper takes an unsigned char value or EOF, so a negative char has to be converted
  // first.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ParseHexBytes(const std::string& hex) {
  // Digits are read in pairs at i and i + 1, so the even length keeps the second index inside the
  // string. "1F0a" gives the bytes 1F and 0A, an empty string gives none.
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits in \"" + hex + "\"");
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("not hex: \"" + hex + "\"");
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

RawPatch ParseRawPatch(const std::string& offset, const std::string& hex) {
  // Whether the patch fits is tested later by ApplyPatches, which knows the size of the target.
  return {static_cast<size_t>(ParseNumber(offset, 0, 1 << 24)), ParseHexBytes(hex)};
}

// "2026-12-01" (full year, stored as year - 1900) or "94-02-31" (the
// year byte as it stands, 0..255).
void ParseDate(const std::string& text, FileSpec& f) {
  // A search from npos finds nothing, so a text without a dash leaves b at npos too.
  const size_t a = text.find('-'), b = text.find('-', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos) throw std::invalid_argument("date is Y-M-D: " + text);
  const std::string y = text.substr(0, a);
  // 2155 is the last full year whose distance from 1900 fits a byte: 2155 - 1900 = 255.
  int64_t year = ParseNumber(y, 0, 2155);
  // The number of characters decides the form, not the value: "2026" is stored as 126 and "94" as
  // 94, while "0094" counts as a full year and is refused.
  if (y.size() == 4) {
    if (year < 1970) throw std::invalid_argument("a full year before 1970 has no year byte; give the byte: " + text);
    year -= 1900;
  } else if (year > 255) {
    throw std::invalid_argument("year byte above 255: " + text);
  }
  f.year = static_cast<uint8_t>(year);
  // Month and day are limited to a byte, not to the calendar.
  f.month = static_cast<uint8_t>(ParseNumber(text.substr(a + 1, b - a - 1), 0, 255));
  f.day = static_cast<uint8_t>(ParseNumber(text.substr(b + 1), 0, 255));
}

void ParseTime(const std::string& text, FileSpec& f) {
  const size_t a = text.find(':'), b = text.find(':', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos) throw std::invalid_argument("time is H:M:S: " + text);
  // As with dates, a byte is the limit, so 25:61:99 is accepted.
  f.hour = static_cast<uint8_t>(ParseNumber(text.substr(0, a), 0, 255));
  f.minute = static_cast<uint8_t>(ParseNumber(text.substr(a + 1, b - a - 1), 0, 255));
  f.second = static_cast<uint8_t>(ParseNumber(text.substr(b + 1), 0, 255));
}

// Splits at the first '=', so the value may contain more of them. A bare key and a key with
// nothing after '=' give the same result.
std::pair<std::string, std::string> SplitKey(const std::string& token) {
  const size_t eq = token.find('=');
  if (eq == std::string::npos) return {token, ""};
  return {token.substr(0, eq), token.substr(eq + 1)};
}

FileSpec ParseFile(const std::vector<std::string>& t, const BoardDescription& board) {
  if (t.size() < 3) throw std::invalid_argument("file needs a directory and a name");
  FileSpec f;
  f.dir = static_cast<int>(ParseNumber(t[1], 0, 255));
  // Default for the number stored in the record. dirnum= changes that number alone, while f.dir
  // goes on deciding where the record is placed.
  f.dirNumber = static_cast<uint16_t>(f.dir);
  f.name = ToCp437(t[2]);
  // Uses files-path as it stands at this line; a files-path statement further down does not change
  // files already read. The two parts are joined without a separator.
  f.path = board.filesPath + f.name;
  // A repeated field replaces the earlier value, except raw, which adds another patch.
  for (size_t i = 3; i < t.size(); ++i) {
    const auto [key, value] = SplitKey(t[i]);
    if (key == "path")
      f.path = ToCp437(value);
    else if (key == "desc")
      f.description = ToCp437(value);
    else if (key == "date")
      ParseDate(value, f);
    else if (key == "time")
      ParseTime(value, f);
    else if (key == "size")
      f.size = static_cast<int32_t>(ParseNumber(value, INT32_MIN, INT32_MAX));
    else if (key == "dl")
      f.downloads = static_cast<int32_t>(ParseNumber(value, INT32_MIN, INT32_MAX));
    else if (key == "dirnum")
      f.dirNumber = static_cast<uint16_t>(ParseNumber(value, 0, 65535));
    else if (key == "conf")
      f.conf = static_cast<int16_t>(ParseNumber(value, INT16_MIN, INT16_MAX));
    else if (key == "listable")
      f.listable = ParseFlag(value);
    else if (key == "mark")
      f.mark = value == "none" ? 0xFFFF : static_cast<uint16_t>(ParseNumber(value, 0, 65535));
    else if (key == "chain")
      f.chain = value.empty() || ParseFlag(value) != 0;
    else if (key == "raw") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos) throw std::invalid_argument("raw is OFFSET:HEX");
      f.raw.push_back(ParseRawPatch(value.substr(0, colon), value.substr(colon + 1)));
    } else {
      throw std::invalid_argument("unknown file field \"" + key + "\"");
    }
  }
  return f;
}

// highest bounds both the number and the order position. Without order= the position stays empty
// and FillOrder chooses one.
TableEntry ParseTableEntry(const std::vector<std::string>& t, int highest) {
  if (t.size() < 3) throw std::invalid_argument(t[0] + " needs a number and a name");
  TableEntry e;
  e.number = static_cast<int>(ParseNumber(t[1], 0, highest));
  e.name = ToCp437(t[2]);
  for (size_t i = 3; i < t.size(); ++i) {
    const auto [key, value] = SplitKey(t[i]);
    if (key != "order") throw std::invalid_argument("unknown field \"" + key + "\"");
    e.order = static_cast<int>(ParseNumber(value, 0, highest));
  }
  return e;
}

FatOverride ParseFat(const std::vector<std::string>& t) {
  if (t.size() < 3) throw std::invalid_argument("fat needs a directory and at least one of start=, finish=, extend=");
  FatOverride o;
  // LayOutRecords uses dir + 1 as the table index, so -1 reaches entry 0.
  o.dir = static_cast<int>(ParseNumber(t[1], -1, 255));
  for (size_t i = 2; i < t.size(); ++i) {
    const auto [key, value] = SplitKey(t[i]);
    // Converted before the key is examined, so a token without '=' is reported as not a number.
    const int32_t n = static_cast<int32_t>(ParseNumber(value, INT32_MIN, INT32_MAX));
    if (key == "start")
      o.start = n;
    else if (key == "finish")
      o.finish = n;
    else if (key == "extend")
      o.extend = n;
    else
      throw std::invalid_argument("unknown fat field \"" + key + "\"");
  }
  return o;
}

// count leaves out the statement word in t[0].
void NeedArgs(const std::vector<std::string>& t, size_t count) {
  if (t.size() != count + 1)
    throw std::invalid_argument(t[0] + " takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s"));
}

// t must hold at least the statement word; the caller skips lines without tokens. A repeated
// single setting replaces the earlier one, while the statements that push_back add to their list
// in line order.
void ParseStatement(const std::vector<std::string>& t, BoardDescription& b, const std::string& sourceDir, int line) {
  const std::string& k = t[0];
  // Checks the count before reading t[1], which also protects u16 and size, both built on it.
  auto one = [&] {
    NeedArgs(t, 1);
    return t[1];
  };
  auto u16 = [&] { return static_cast<uint16_t>(ParseNumber(one(), 0, 65535)); };
  auto size = [&] { return static_cast<size_t>(ParseNumber(one(), 0, int64_t(1) << 40)); };
  if (k == "mbbs-config")
    b.mbbsConfigPath = ToCp437(one());
  else if (k == "bbs-name")
    b.bbsName = ToCp437(one());
  else if (k == "data-path")
    b.dataPath = ToCp437(one());
  else if (k == "files-path")
    b.filesPath = ToCp437(one());
  else if (k == "highest-dir")
    b.highestDir = u16();
  else if (k == "highest-conf")
    b.highestConf = u16();
  else if (k == "public-conf")
    b.publicConf = u16();
  else if (k == "config-version")
    b.configVersion = u16();
  else if (k == "subst-number")
    b.substNumber = u16();
  else if (k == "mbbs-size")
    b.mbbsSize = size();
  else if (k == "filfat-size")
    b.filfatSize = size();
  else if (k == "fildir-tail")
    b.fildirTail = size();
  else if (k == "cfg-size")
    b.cfgSize = size();
  else if (k == "mbbs-raw") {
    NeedArgs(t, 2);
    b.mbbsRaw.push_back(ParseRawPatch(t[1], t[2]));
  } else if (k == "cfg-raw") {
    NeedArgs(t, 2);
    b.cfgRaw.push_back(ParseRawPatch(t[1], t[2]));
  } else if (k == "dir")
    b.dirs.push_back(ParseTableEntry(t, 255));
  else if (k == "conf")
    b.confs.push_back(ParseTableEntry(t, 225));
  else if (k == "file")
    b.files.push_back(ParseFile(t, b));
  else if (k == "fat")
    b.fat.push_back(ParseFat(t));
  else if (k == "veska-cfg")
    b.veskaCfgPath = one() == "none" ? "" : ToCp437(t[1]);
  else if (k == "cfg") {
    if (t.size() < 2) throw std::invalid_argument("cfg needs a field name");
    // Field name and values are not checked until ApplyCfgSetting runs, so the line number is
    // stored for its error message.
    CfgSetting s{t[1], {}, line};
    for (size_t i = 2; i < t.size(); ++i) s.values.push_back(ToCp437(t[i]));
    b.cfg.push_back(s);
  } else if (k == "copy") {
    NeedArgs(t, 2);
    // With sourceDir "boards" the source "a.bin" becomes "boards/a.bin". The host path keeps its
    // encoding; the board path is converted.
    const std::string src = !t[1].empty() && t[1][0] == '/' ? t[1] : sourceDir + "/" + t[1];
    b.copies.push_back({src, ToCp437(t[2])});
  } else if (k == "blob") {
    NeedArgs(t, 2);
    b.blobs.push_back({ToCp437(t[1]), static_cast<size_t>(ParseNumber(t[2], 0, int64_t(1) << 32))});
  } else if (k == "lowercase-files")
    b.lowercaseFiles = ParseFlag(one()) != 0;
  else
    throw std::invalid_argument("unknown statement \"" + k + "\"");
}

}  // namespace

std::vector<std::string> TokenizeLine(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  // inToken is separate from token being non-empty, so that "" still gives an empty token. A quote
  // may open inside a token: desc="a b" is one token.
  bool inToken = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"')
        token += c;
      else if (i + 1 < line.size() && line[i + 1] == '"')
        token += line[++i];
      else
        quoted = false;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      // A carriage return counts as a blank, so CRLF line ends do not stick to the last token.
      if (inToken) tokens.push_back(token);
      token.clear();
      inToken = false;
    } else if (c == '#' && !inToken) {
      // Reached only between tokens: the # in a#b or inside quotes is ordinary text.
      break;
    } else {
      inToken = true;
      if (c == '"')
        quoted = true;
      else
        token += c;
    }
  }
  if (quoted) throw std::invalid_argument("unclosed quote");
  if (inToken) tokens.push_back(token);
  return tokens;
}

std::string ToCp437(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    // A brace that does not start a complete {HH} is copied as it is; {41} gives the letter A.
    if (c == '{' && i + 3 < utf8.size() && utf8[i + 3] == '}' && HexDigit(utf8[i + 1]) >= 0 &&
        HexDigit(utf8[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(utf8[i + 1]) * 16 + HexDigit(utf8[i + 2]));
      i += 4;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // The lead byte tells the length. A stray continuation byte or a sequence cut off by the end
      // of the text matches no table key and is reported as an unknown character.
      const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      const auto found = Cp437ByUtf8().find(utf8.substr(i, len));
      if (found == Cp437ByUtf8().end())
        throw std::invalid_argument("character \"" + utf8.substr(i, len) + "\" is not in code page 437");
      out += static_cast<char>(found->second);
      i += len;
    }
  }
  return out;
}

int64_t ParseNumber(const std::string& text, int64_t low, int64_t high) {
  size_t used = 0;
  int64_t value = 0;
  try {
    // The minus sign and 0x come off before the conversion, so -0x10 gives -16.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    value = std::stoll(hex ? digits.substr(2) : digits, &used, hex ? 16 : 10);
    used += hex ? 2 : 0;
    // used has to reach the end, which rejects 12a. The sign test rejects --5, where stoll would
    // accept the second minus. Overflow in stoll also throws and ends in the same message.
    if (used != digits.size() || digits[0] == '-' || digits[0] == '+') throw std::invalid_argument("");
    if (negative) value = -value;
  } catch (const std::exception&) {
    throw std::invalid_argument("not a number: \"" + text + "\"");
  }
  if (value < low || value > high)
    throw std::invalid_argument(text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  return value;
}

uint8_t ParseFlag(const std::string& text) {
  if (text == "yes" || text == "y" || text == "Y" || text == "true") return 1;
  if (text == "no" || text == "n" || text == "N" || text == "false") return 0;
  // Numbers keep their value, so 2 is stored as 2 and not as 1. Other spellings, such as Yes, end
  // here and fail.
  return static_cast<uint8_t>(ParseNumber(text, 0, 255));
}

BoardDescription ParseBoardDescription(const std::string& text, const std::string& sourceDir) {
  BoardDescription board;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    try {
      const std::vector<std::string> tokens = TokenizeLine(text.substr(pos, end - pos));
      if (!tokens.empty()) ParseStatement(tokens, board, sourceDir, lineNumber);
    } catch (const std::invalid_argument& e) {
      Fail(lineNumber, e.what());
    }
    pos = end + 1;
  }
  return board;
}
