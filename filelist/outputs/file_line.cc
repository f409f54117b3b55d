#include "filelist/outputs/file_line.h"

#include "filelist/board/file_dates.h"

#include <charconv>
#include <cstring>

#include "shared/fildir_record.h"

namespace {

char* PutTwoDigits(char* at, unsigned value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// Date_Of_Day_Number of the day count in the DD/MM/YY form, written without
// building texts: 8 characters.
char* PutDateOfDayNumber(char* at, uint16_t dayNumber) {
  if (dayNumber == 0) {
    std::memcpy(at, "  /  /  ", 8);
    return at + 8;
  }
  const DayOfCount date = DateOfDayNumber(dayNumber);
  const int32_t year = date.year;
  const int32_t shortYear = year >= 2000 ? year - 2000 : year >= 1901 ? year - 1900 : year % 100;
  at = PutTwoDigits(at, static_cast<unsigned>(date.day));
  *at++ = '/';
  at = PutTwoDigits(at, static_cast<unsigned>(date.month));
  *at++ = '/';
  return PutTwoDigits(at, static_cast<unsigned>(shortYear));
}

// The stored date bytes through the day count and back, so impossible
// dates come out as the real date they run into. For a day and month below
// 100 the date text DD/MM/YY is read back as those numbers, so the count is
// taken from them directly; other bytes go the long way through the texts.
char* PutDateColumn(char* at, const ListedRecord& f) {
  if (f.day >= 100 || f.month >= 100) {
    const Text stored = Date_Text(f.day, f.month, f.year, 5);
    const Text shown = Left_Part(Date_Of_Day_Number(Day_Number(stored, 5), 5), 8);
    std::memcpy(at, shown.data(), shown.size());
    return at + shown.size();
  }
  return PutDateOfDayNumber(at, FileLineDayNumber(f.day, f.month, f.year));
}

// Format_Real (size / 1024, width 5, no decimals), ">10Mb" when it does not
// fit: 5 characters.
char* PutSizeColumn(char* at, int32_t fileSize) {
  const int64_t top = static_cast<int64_t>(fileSize) * 10 + 6 * 1024;
  const bool negative = top < 0;
  const uint64_t scaled = static_cast<uint64_t>(negative ? -top : top) / 10240;
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, scaled).ptr;
  const size_t count = static_cast<size_t>(end - digits);
  char text[32];
  size_t length = 0;
  if (negative) text[length++] = '-';
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) text[length++] = ',';
    text[length++] = digits[i];
  }
  if (length > 5) {
    std::memcpy(at, ">10Mb", 5);
    return at + 5;
  }
  std::memset(at, ' ', 5 - length);
  std::memcpy(at + 5 - length, text, length);
  return at + 5;
}

// The download count cut or blank-padded on the left to 4 characters.
char* PutDownloadsColumn(char* at, int32_t downloads) {
  char text[16];
  const size_t length = static_cast<size_t>(std::to_chars(text, text + sizeof text, downloads).ptr - text);
  if (length >= 4) {
    std::memcpy(at, text, 4);
    return at + 4;
  }
  std::memset(at, ' ', 4 - length);
  std::memcpy(at + 4 - length, text, length);
  return at + 4;
}

}  // namespace

void AppendFileLine(const ListedRecord& f, uint16_t publicConf, Text& out) {
  // Name, date, size, downloads, description and mark as assembled, then
  // cut to 80 characters.
  char assembled[12 + 2 + 8 + 2 + 5 + 2 + 4 + 1 + 255 + 2];
  char* at = assembled;
  const size_t nameLength = f.name.size() < 12 ? f.name.size() : 12;
  std::memcpy(at, f.name.data(), nameLength);
  std::memset(at + nameLength, ' ', 12 - nameLength);
  at += 12;
  *at++ = ' ';
  *at++ = ' ';
  at = PutDateColumn(at, f);
  *at++ = ' ';
  *at++ = ' ';
  at = PutSizeColumn(at, f.fileSize);
  *at++ = 'K';
  *at++ = ' ';
  at = PutDownloadsColumn(at, f.downloads);
  *at++ = ' ';
  const size_t descriptionLength = f.description.size() < 255 ? f.description.size() : 255;
  std::memcpy(at, f.description.data(), descriptionLength);
  at += descriptionLength;
  *at++ = f.markWord != 0xFFFF ? 'I' : ' ';
  *at++ = !IsPublicConference(f.confNumber, publicConf) ? '*' : ' ';
  size_t length = static_cast<size_t>(at - assembled);
  if (length > 80) length = 80;
  // The mark was assembled last and moves to the front of the written line.
  out += ' ';
  out.append(assembled + length - 2, 2);
  out.append(assembled, length - 2);
}
