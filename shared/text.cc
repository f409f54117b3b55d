#include "shared/text.h"

#include <compare>
#include <cstdint>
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
    if (value > INT32_MAX) return 0;  // not a 32-bit number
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

namespace {

// The fixed-point text of a sum carries 20 decimals; decimals asked beyond
// them are written as zeros.
constexpr unsigned kFixedDecimals = 20;

// A number of up to 128 bits as two 64-bit halves, for the few products
// below that outgrow 64 bits (the same on every machine: not every one has
// a 128-bit integer type).
struct Wide {
  uint64_t high = 0, low = 0;
  auto operator<=>(const Wide&) const = default;
};

// a x m for a small factor m.
Wide TimesSmall(Wide a, uint32_t m) {
  const uint64_t lowPart = (a.low & 0xffffffffu) * m;
  const uint64_t highPart = (a.low >> 32) * m;
  Wide product;
  product.low = lowPart + (highPart << 32);
  const uint64_t carry = product.low < lowPart ? 1 : 0;
  product.high = a.high * m + (highPart >> 32) + carry;
  return product;
}

// Compares c x 10^t with 6 x den (c <= den <= 2^63) without overflow:
// negative, 0 or positive.
int CompareScaledWithSix(uint64_t c, unsigned t, uint64_t den) {
  if (c == 0) return -1;
  if (t >= 20) return 1;  // 10^20 exceeds 6 x any 63-bit denominator
  Wide scaled{0, c};
  for (unsigned i = 0; i < t; ++i) scaled = TimesSmall(scaled, 10);
  const Wide six = TimesSmall(Wide{0, den}, 6);
  return scaled < six ? -1 : (scaled == six ? 0 : 1);
}

// The next decimal of r / den (r < den <= 2^63): 10 x r divided by den,
// r becoming the remainder. Added up ten times below den, as 10 x r may not
// fit in 64 bits.
int NextDecimal(uint64_t& r, uint64_t den) {
  uint64_t tenfold = 0;
  int digit = 0;
  for (int i = 0; i < 10; ++i) {
    tenfold += r;  // both below den <= 2^63: no overflow
    if (tenfold >= den) {
      tenfold -= den;
      ++digit;
    }
  }
  r = tenfold;
  return digit;
}

// Adds 1 to (or, when down, takes 1 from) a positive text of decimal digits.
void StepDigits(Text& digits, bool down) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (!down && digits[i] < '9') {
      ++digits[i];
      return;
    }
    if (down && digits[i] > '0') {
      --digits[i];
      return;
    }
    digits[i] = down ? '9' : '0';
  }
  if (!down) digits.insert(digits.begin(), '1');
}

// Inserts "," at 3, 6, ... places left of the end of the whole part, as long
// as the place is not the first and a digit stands in front of it.
Text WithThousandsSeparators(const Text& text) {
  size_t lead = text.size();  // the digits at the end begin here
  while (lead > 0 && IsDigit(text[lead - 1])) --lead;
  Text out(text, 0, lead);
  out.reserve(text.size() + text.size() / 3);
  for (size_t i = lead; i < text.size(); ++i) {
    if (i > lead && (text.size() - i) % 3 == 0) out += ',';
    out += text[i];
  }
  return out;
}

}  // namespace

// Format_Real of the exact value v = numerator / denominator: the sum
// v + 0.6 / 10^d cut toward zero to d decimals (to the 20 of the fixed-point
// text, the rest zeros). Computed exactly by long division: with k decimals
// kept, |v| x 10^k = Z + r / den, and 0.6 / 10^d is 6 / 10^t at that scale.
Text Format_Real(int64_t numerator, int64_t denominator, unsigned width, unsigned decimals) {
  if (denominator == 0) denominator = 1;
  bool negative = (numerator < 0) != (denominator < 0);
  const uint64_t magnitude = numerator < 0 ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);
  const uint64_t den = denominator < 0 ? 0 - static_cast<uint64_t>(denominator) : static_cast<uint64_t>(denominator);
  const unsigned kept = decimals < kFixedDecimals ? decimals : kFixedDecimals;
  const unsigned t = decimals - kept + 1;

  Text digits = std::to_string(magnitude / den);  // Z, whole part first
  uint64_t r = magnitude % den;
  for (unsigned i = 0; i < kept; ++i) digits += static_cast<char>('0' + NextDecimal(r, den));
  const bool zero = digits.find_first_not_of('0') == Text::npos;
  if (!negative) {
    // Z + rest + 6 / 10^t: one more when rest + 6 / 10^t reaches 1.
    if (CompareScaledWithSix(den - r, t, den) <= 0) StepDigits(digits, false);
  } else {
    // -(Z + rest - 6 / 10^t): one less when rest < 6 / 10^t; no sign when the
    // sum is zero or positive.
    const int restAgainstSix = CompareScaledWithSix(r, t, den);
    if (restAgainstSix < 0 && !zero) StepDigits(digits, true);
    if (zero && restAgainstSix <= 0) negative = false;
  }

  Text whole = digits.substr(0, digits.size() - kept);
  const size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == Text::npos ? "0" : whole.substr(firstDigit);
  Text sign = negative ? "-" : "";
  sign += whole;
  Text text = WithThousandsSeparators(sign);
  if (decimals > 0) {
    text += '.';
    text.append(digits, digits.size() - kept, kept);
    text.append(decimals - kept, '0');
  }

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
  if (year < 78)
    year += 2000;
  else if (year < 1000)
    year += 1900;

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
