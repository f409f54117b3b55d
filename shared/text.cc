#include "shared/text.h"

#include <string_view>

#include "shared/clock.h"

namespace {

constexpr size_t kMaxText = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Text ZeroPadded(int64_t n, unsigned width) { return Pad_String_Left(Long_To_Text(n), width, '0'); }

// Day or month part of a date text: a "0" in front of a single digit.
Text TwoDigitPart(unsigned value) {
  Text t = Long_To_Text(value);
  return value < 10 ? "0" + t : t;
}

unsigned ShortYear(unsigned year) {
  if (year >= 2000) return year - 2000;
  if (year >= 1901) return year - 1900;
  if (year >= 100) return year % 100;
  return year;
}

unsigned LongYear(unsigned year) {
  if (year >= 1900) return year;
  return year < 78 ? year + 2000 : year + 1900;
}

// The number of the digits at the given 1-based digit positions of s.
int32_t DigitsValue(const Text& s, unsigned first, unsigned last) {
  Text digits;
  for (unsigned k = first; k <= last; ++k) digits += Nth_Digit(s, k);
  return Text_To_Long(digits);
}

}  // namespace

Text Cut_255(const Text& s) { return s.size() > kMaxText ? s.substr(0, kMaxText) : s; }

Text Replicate(unsigned count, char c) {
  if (count > 80) return Text(1, c);
  return Text(count, c);
}

Text Pad_String(const Text& s, unsigned width, char fill) {
  const Text t = Cut_255(s);
  if (t.size() >= width) return t.substr(0, width);
  return Cut_255(t + Text(width - t.size(), fill));
}

Text Pad_String_Left(const Text& s, unsigned width, char fill) {
  const Text t = Cut_255(s);
  if (t.size() >= width) return t.substr(0, width);
  return Cut_255(Text(width - t.size(), fill) + t);
}

Text Centre_String(const Text& s, unsigned width, char fill) {
  const Text t = Cut_255(s);
  if (t.size() > width) return t.substr((t.size() - width) / 2, width);
  const size_t spare = width - t.size();
  const size_t left = spare / 2;
  return Cut_255(Text(left, fill) + t + Text(spare - left, fill));
}

Text Left_Part(const Text& s, unsigned count) {
  const Text t = Cut_255(s);
  return t.size() >= count ? t.substr(0, count) : t;
}

Text Right_Part(const Text& s, unsigned count) {
  const Text t = Cut_255(s);
  return t.size() >= count ? t.substr(t.size() - count) : t;
}

Text Trim_String(char mode, char c, const Text& s) {
  const Text t = Cut_255(s);
  const char m = static_cast<char>(Upper_Char(static_cast<unsigned char>(mode)));
  if (m == 'A') {
    Text out;
    for (char ch : t)
      if (ch != c) out += ch;
    return out;
  }
  if (m != 'L' && m != 'R' && m != 'B') return t;
  size_t begin = 0, end = t.size();
  if (m == 'L' || m == 'B')
    while (begin < end && t[begin] == c) ++begin;
  if (m == 'R' || m == 'B')
    while (end > begin && t[end - 1] == c) --end;
  return t.substr(begin, end - begin);
}

unsigned char Upper_Char(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 129: return 154;
    case 132: return 142;
    case 134: return 143;
    case 145: return 146;
    case 148: return 153;
    case 155: return 157;
    default: return c;
  }
}

Text Upper_String(const Text& s) {
  Text t = Cut_255(s);
  for (char& c : t) c = static_cast<char>(Upper_Char(static_cast<unsigned char>(c)));
  return t;
}

Text Long_To_Text(int64_t n) { return std::to_string(n); }

int32_t Text_To_Long(const Text& s) {
  if (s.empty()) return 0;
  int64_t value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return 0;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return 0;   // not a 32-bit number
  }
  return static_cast<int32_t>(value);
}

Text Today_Text(char separator) {
  const LocalDateTime now = ClockNow();
  return ZeroPadded(now.day, 2) + separator + ZeroPadded(now.month, 2) + separator + ZeroPadded(now.year, 4);
}

Text Now_Text(char separator) {
  const LocalDateTime now = ClockNow();
  return ZeroPadded(now.hour, 2) + separator + ZeroPadded(now.minute, 2) + separator + ZeroPadded(now.second, 2);
}

// The value v = numerator / denominator is rounded as v + 0.6 / 10^d and cut
// toward zero to d decimals. This is computed exactly on integers:
// trunc((10 * numerator * 10^d + 6 * denominator) / (10 * denominator)).
// Decimals beyond 18 are written as zeros.
Text Format_Real(int64_t numerator, int64_t denominator, unsigned width, unsigned decimals) {
  if (denominator == 0) denominator = 1;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const unsigned exact = decimals > 18 ? 18 : decimals;
  __int128 scale = 1;
  for (unsigned i = 0; i < exact; ++i) scale *= 10;
  const __int128 top = static_cast<__int128>(numerator) * scale * 10 + static_cast<__int128>(denominator) * 6;
  const __int128 bottom = static_cast<__int128>(denominator) * 10;
  const bool negative = top < 0;
  const __int128 scaled = (negative ? -top : top) / bottom;   // truncation toward zero

  Text digits;
  for (__int128 v = scaled; v > 0; v /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  if (digits.size() < exact + 1) digits.insert(0, exact + 1 - digits.size(), '0');
  Text whole = digits.substr(0, digits.size() - exact);
  Text fraction = digits.substr(digits.size() - exact) + Text(decimals - exact, '0');

  // Thousands separators, never directly behind the sign.
  Text text = (negative ? "-" : "") + whole;
  const size_t point = text.size();   // 0-based position of the "."
  for (size_t at = point; at > 3;) {
    at -= 3;
    if (at < 1 || !IsDigit(text[at - 1])) break;
    text.insert(at, ",");
  }
  if (decimals > 0) text += "." + fraction;

  if (width == 0) return Cut_255(text);
  if (text.size() > width) return Text(width, '*');
  return Pad_String_Left(text, width, ' ');
}

Text Date_Text(uint16_t day, uint16_t month, uint16_t year, int form) {
  const Text d = TwoDigitPart(day);
  const Text m = TwoDigitPart(month);
  const bool longYear = form == 2 || form == 4 || form == 6;
  const Text y = TwoDigitPart(longYear ? LongYear(year) : ShortYear(year));
  switch (form) {
    case 1:
    case 2: return m + "/" + d + "/" + y;
    case 3:
    case 4: return m + "/" + y;
    default: return d + "/" + m + "/" + y;
  }
}

char Nth_Digit(const Text& s, unsigned k) {
  if (s.empty()) return '\0';
  unsigned count = 0;
  size_t i = 0;
  for (;;) {
    if (IsDigit(s[i])) ++count;
    if (count == k || i + 1 == s.size()) return s[i];
    ++i;
  }
}

uint16_t Day_Number(const Text& dateText, int form) {
  int32_t day, month, year;
  const bool dayFirst = form == 5 || form == 6;
  if (dayFirst) {
    day = DigitsValue(dateText, 1, 2);
    month = DigitsValue(dateText, 3, 4);
  } else {
    month = DigitsValue(dateText, 1, 2);
    day = (form == 3 || form == 4) ? 1 : DigitsValue(dateText, 3, 4);
  }
  switch (form) {
    case 2:
    case 6: year = DigitsValue(dateText, 5, 8); break;
    case 3: year = DigitsValue(dateText, 3, 4); break;
    case 4: year = DigitsValue(dateText, 3, 6); break;
    default: year = DigitsValue(dateText, 5, 6); break;
  }
  if (year < 78) year += 2000;
  else if (year < 1000) year += 1900;

  if (year == 1900 && month <= 2) return static_cast<uint16_t>(month == 1 ? day - 1 : day + 30);
  int32_t m, y;
  if (month > 2) {
    m = month - 3;
    y = year;
  } else {
    m = month + 9;
    y = year - 1;
  }
  const int32_t count = (y - 1900) * 1461 / 4 + (m * 153 + 2) / 5 + day + 58;
  return static_cast<uint16_t>(count & 0xFFFF);
}

Text Date_Of_Day_Number(uint16_t dayNumber, int form) {
  if (dayNumber == 0) {
    switch (form) {
      case 2:
      case 6: return "  /  /    ";
      case 3: return "  /  ";
      case 4: return "  /    ";
      default: return "  /  /  ";
    }
  }
  if (dayNumber <= 58) {
    if (dayNumber <= 30) return Date_Text(dayNumber + 1, 1, 1900, form);
    return Date_Text(dayNumber - 30, 2, 1900, form);
  }
  const int32_t c = 4 * static_cast<int32_t>(dayNumber) - 233;
  int32_t year = c / 1461 + 1900;
  const int32_t r = (c % 1461) / 4 * 5 + 2;
  int32_t month = r / 153;
  const int32_t day = (r % 153) / 5 + 1;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return Date_Text(static_cast<uint16_t>(day), static_cast<uint16_t>(month), static_cast<uint16_t>(year), form);
}
