/*
 * Turns a configuration record into "Name=value" lines and applies such a line back to a record.
 * Both directions go through kSettings, which ties a name to a kind and to a member of
 * ConfigRecord; the kind chooses how ShowValue writes the value and how SetValue checks and stores
 * it. Paths are held as code page bytes, so they pass through ShowText on the way out and
 * TextToCodePage on the way in. A refusal travels up as a sentence fragment to which ApplySetting
 * adds the name; an empty string means success.
 */
#include "cfgedit/settings_text.h"

#include <cstdio>
#include <variant>
#include <vector>

#include "shared/codepage.h"

namespace {

using DirTable = std::array<uint8_t, kDirTableEntries>;
using ConfTable = std::array<uint8_t, kConfTableEntries>;

// Path and Order are both strings and the tables share one kind, so neither the kind nor the
// member type alone tells how to treat a setting.
enum class Kind { Path, Order, YesNo, Word, Table };

using Field = std::variant<std::string ConfigRecord::*, uint8_t ConfigRecord::*, uint16_t ConfigRecord::*,
                           DirTable ConfigRecord::*, ConfTable ConfigRecord::*>;

// The kind must fit the member's type: ShowValue and SetValue call std::get by kind, which throws
// std::bad_variant_access on a mismatch.
struct Setting {
  const char* name;
  Kind kind;
  Field field;
};

// In the order of the record.
const Setting kSettings[] = {
    {"MbbsConfigPath", Kind::Path, &ConfigRecord::MbbsConfigPath},
    {"BackupPath", Kind::Path, &ConfigRecord::BackupPath},
    {"FilelistPath", Kind::Path, &ConfigRecord::FilelistPath},
    {"LogoPath", Kind::Path, &ConfigRecord::LogoPath},
    {"Retries", Kind::Word, &ConfigRecord::Retries},
    {"RetryDelay", Kind::Word, &ConfigRecord::RetryDelay},
    {"DirOrder", Kind::Order, &ConfigRecord::DirOrder},
    {"BackupFildir", Kind::YesNo, &ConfigRecord::BackupFildir},
    {"UpdateFilelistEntries", Kind::YesNo, &ConfigRecord::UpdateFilelistEntries},
    {"IncludePrivate", Kind::YesNo, &ConfigRecord::IncludePrivate},
    {"PrivateOnly", Kind::YesNo, &ConfigRecord::PrivateOnly},
    {"Sorted", Kind::YesNo, &ConfigRecord::Sorted},
    {"LastMonthOnly", Kind::YesNo, &ConfigRecord::LastMonthOnly},
    {"ExtendedAscii", Kind::YesNo, &ConfigRecord::ExtendedAscii},
    {"DirExcluded", Kind::Table, &ConfigRecord::DirExcluded},
    {"ConfExcluded", Kind::Table, &ConfigRecord::ConfExcluded},
};

// The next character of UTF-8 text at i (moved past it); -1 when the bytes
// there are not UTF-8.
long NextUtf8(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  // The lead byte tells how many bytes follow; a continuation byte (0x80 to 0xBF) or 0xF8 and
  // above cannot start a character.
  const int extra = first < 0x80             ? 0
                    : (first & 0xE0) == 0xC0 ? 1
                    : (first & 0xF0) == 0xE0 ? 2
                    : (first & 0xF8) == 0xF0 ? 3
                                             : -1;
  // Refuses a sequence cut off by the end of the text before its missing bytes are read.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return -1;
  // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further
  // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  long u = extra == 0 ? first : first & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) return -1;
    u = (u << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
  }
  // Overlong forms decode to less than their length needs, as C0 80 gives 0 where two bytes start
  // at 0x80; they are refused along with surrogates and values past U+10FFFF.
  static const long kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (u < kLeast[extra] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return -1;
  // Moved on success alone; after -1 the caller still has the position of the bad character.
  i += static_cast<size_t>(extra) + 1;
  return u;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Writes each run of nonzero entries as one item: marks at 3, 7, 8 and 9 give "3,7-9", and a run
// of two gives "3-4". A table without marks gives an empty text.
std::string TableText(const uint8_t* table, size_t entries) {
  std::string text;
  for (size_t i = 0; i < entries; ++i) {
    if (table[i] == 0) continue;
    size_t last = i;
    while (last + 1 < entries && table[last + 1] != 0) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(i);
    if (last > i) text += "-" + std::to_string(last);
    i = last;
  }
  return text;
}

// A whole number of at most five digits, at most limit.
bool ParseNumber(const std::string& text, unsigned long limit, unsigned long& value) {
  // Five digits keep the value at 99999 or less, so the sum below cannot overflow. Leading zeros
  // count as digits: "000012" is refused.
  if (text.empty() || text.size() > 5) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return value <= limit;
}

// Replaces the whole table: entries the text does not name become 0, and an empty text clears them
// all. The marks are gathered aside and copied at the end, so a refused text leaves the table as
// it was.
std::string ParseTable(const std::string& text, uint8_t* table, size_t entries) {
  std::vector<uint8_t> marks(entries, 0);
  const std::string range = "must be numbers or ranges from 0 to " + std::to_string(entries - 1) +
                            " separated by commas (such as 3,7-9), or empty";
  size_t start = 0;
  // With <=, a trailing comma still yields an empty last item, which ParseNumber refuses: after
  // "3," start is 2, equal to the size. A normal last item sets start to size + 1 and ends the
  // loop.
  while (!text.empty() && start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t dash = item.find('-');
    unsigned long first = 0, last = 0;
    // Without a dash, substr(0, npos) is the whole item and last equals first. "-5" fails here on
    // its empty first half, "1-2-3" below on "2-3".
    if (!ParseNumber(item.substr(0, dash), entries - 1, first)) return range;
    last = first;
    if (dash != std::string::npos && !ParseNumber(item.substr(dash + 1), entries - 1, last)) return range;
    if (last < first) return range;
    for (unsigned long n = first; n <= last; ++n) marks[n] = 1;
    start = end + 1;
  }
  std::copy(marks.begin(), marks.end(), table);
  return "";
}

std::string ShowValue(const Setting& s, const ConfigRecord& r) {
  switch (s.kind) {
    case Kind::Path:
    case Kind::Order: return ShowText(r.*std::get<std::string ConfigRecord::*>(s.field));
    case Kind::YesNo: return r.*std::get<uint8_t ConfigRecord::*>(s.field) != 0 ? "Y" : "N";
    case Kind::Word: return std::to_string(r.*std::get<uint16_t ConfigRecord::*>(s.field));
    case Kind::Table:
      // The member type tells the two tables apart. In r.**dirs the inner star fetches the member
      // pointer from the variant and .* applies it to the record.
      if (auto dirs = std::get_if<DirTable ConfigRecord::*>(&s.field))
        return TableText((r.**dirs).data(), kDirTableEntries);
      return TableText((r.*std::get<ConfTable ConfigRecord::*>(s.field)).data(), kConfTableEntries);
  }
  return "";
}

// Sets the value; returns the reason it is refused (without the name).
std::string SetValue(const Setting& s, const std::string& value, ConfigRecord& r) {
  // Each case checks the value before it stores anything, so a refused value leaves the record
  // unchanged.
  switch (s.kind) {
    case Kind::Path: {
      std::string bytes;
      if (std::string reason = TextToCodePage(value, bytes); !reason.empty()) return reason;
      // Measured after conversion, when a character takes one byte: an é of two UTF-8 bytes counts
      // once.
      if (bytes.size() > kPathCapacity) return "is longer than " + std::to_string(kPathCapacity) + " characters";
      r.*std::get<std::string ConfigRecord::*>(s.field) = bytes;
      return "";
    }
    case Kind::Order:
      if (value != "F" && value != "L" && value != "f" && value != "l") return "must be F or L";
      r.*std::get<std::string ConfigRecord::*>(s.field) = value == "F" || value == "f" ? "F" : "L";
      return "";
    case Kind::YesNo:
      if (value != "Y" && value != "N" && value != "y" && value != "n") return "must be Y or N";
      r.*std::get<uint8_t ConfigRecord::*>(s.field) = value == "Y" || value == "y" ? 1 : 0;
      return "";
    case Kind::Word: {
      unsigned long number = 0;
      // The limit makes the cast below lossless; 70000 has five digits but is refused here.
      if (!ParseNumber(value, 65535, number)) return "must be a whole number from 0 to 65535";
      r.*std::get<uint16_t ConfigRecord::*>(s.field) = static_cast<uint16_t>(number);
      return "";
    }
    case Kind::Table:
      if (auto dirs = std::get_if<DirTable ConfigRecord::*>(&s.field))
        return ParseTable(value, (r.**dirs).data(), kDirTableEntries);
      return ParseTable(value, (r.*std::get<ConfTable ConfigRecord::*>(s.field)).data(), kConfTableEntries);
  }
  return "";
}

}  // namespace

// The escapes are for display: TextToCodePage does not decode them, but takes \x1B as four
// ordinary characters.
std::string ShowText(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (IsControl(b)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      AppendUtf8(out, CodePageChar(BoardCodePage(), b));
    }
  }
  return out;
}

// On refusal, bytes holds what was converted up to that point, so callers must look at the reason
// first. It must not be the same string as utf8, since it is cleared before reading.
std::string TextToCodePage(const std::string& utf8, std::string& bytes) {
  bytes.clear();
  // The step is made by NextUtf8, which moves i past the character; a failure returns at once, so
  // the loop cannot stall.
  for (size_t i = 0; i < utf8.size();) {
    const long u = NextUtf8(utf8, i);
    if (u < 0) return "is not UTF-8 text";
    if (u < 0x20 || u == 0x7F) return "holds a control character";
    const int c = CodePageByteOf(BoardCodePage(), static_cast<char32_t>(u));
    if (c < 0) {
      std::string character;
      AppendUtf8(character, static_cast<char32_t>(u));
      return "holds '" + character + "', which code page " + CodePageName(BoardCodePage()) + " does not have";
    }
    bytes += static_cast<char>(c);
  }
  return "";
}

std::string SettingsText(const ConfigRecord& record) {
  std::string text;
  for (const Setting& s : kSettings) text += std::string(s.name) + "=" + ShowValue(s, record) + "\n";
  return text;
}

std::string ApplySetting(const std::string& assignment, ConfigRecord& record) {
  // Splits at the first '=', so the value may hold more of them: "LogoPath=A=B" sets "A=B".
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) return "'" + assignment + "' is not of the form Name=value";
  const std::string name = assignment.substr(0, equals);
  for (const Setting& s : kSettings) {
    // Names must match exactly, in case and without blanks around them.
    if (name != s.name) continue;
    const std::string reason = SetValue(s, assignment.substr(equals + 1), record);
    return reason.empty() ? "" : name + " " + reason;
  }
  return "unknown setting '" + name + "'";
}
