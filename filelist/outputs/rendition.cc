#include "filelist/outputs/rendition.h"

#include <charconv>
#include <cstdio>

#include "filelist/outputs/file_line.h"
#include "filelist/outputs/new_files.h"
#include "filelist/outputs/output_row.h"

namespace {

// Days since 1 March of year 0 of the proleptic Gregorian calendar and back.
int64_t DaysOf(int64_t year, int64_t month, int64_t day) {
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month - 3) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

CalendarDate DateOfDays(int64_t days) {
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

}  // namespace

CalendarDate FileLineDate(const FildirRecord& record) { return FileLineDate(record.Day, record.Month, record.Year); }

// The date of the line's own day count, so that every byte gives the date
// the line shows; the count's years 2070-2077 (two-digit years 70-77) are
// taken as the 1970s, as the stored year byte reads.
CalendarDate FileLineDate(uint8_t dayByte, uint8_t monthByte, uint8_t yearByte) {
  const uint16_t count = FileLineDayNumber(dayByte, monthByte, yearByte);
  if (count == 0) return {1900, 1, 1};  // the line shows no date
  DayOfCount date = DateOfDayNumber(count);
  if (date.year >= 2070 && date.year < 2078) date.year -= 100;
  return {date.year, date.month, date.day};
}

CalendarDate AddDays(const CalendarDate& date, int64_t days) {
  return DateOfDays(DaysOf(date.year, date.month, date.day) + days);
}

void AppendIsoDate(std::string& out, const CalendarDate& date) {
  if (date.year < 0 || date.year > 9999) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    out += text;
    return;
  }
  const int y = date.year, m = date.month, d = date.day;
  const char text[10] = {static_cast<char>('0' + y / 1000),
                         static_cast<char>('0' + y / 100 % 10),
                         static_cast<char>('0' + y / 10 % 10),
                         static_cast<char>('0' + y % 10),
                         '-',
                         static_cast<char>('0' + m / 10),
                         static_cast<char>('0' + m % 10),
                         '-',
                         static_cast<char>('0' + d / 10),
                         static_cast<char>('0' + d % 10)};
  out.append(text, sizeof text);
}

std::string IsoDate(const CalendarDate& date) {
  std::string out;
  AppendIsoDate(out, date);
  return out;
}

void AppendNumber(std::string& out, int64_t n) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, n);
  out.append(text, static_cast<size_t>(result.ptr - text));
}

std::string IsoDateTime(const LocalDateTime& m) {
  const int offset = UtcOffsetMinutes(m);
  const int shown = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", m.year, m.month, m.day, m.hour, m.minute,
                m.second, offset < 0 ? '-' : '+', shown / 60, shown % 60);
  return text;
}

Counters SummarySums(const std::vector<ListedDir>& summary) {
  Counters sums;
  for (const ListedDir& dir : summary) sums += dir.stats;
  return sums;
}

ListedFile ListedFileOf(const ListedRecord& record, const RenderRules& rules) {
  ListedFile file;
  file.name = record.name;
  file.description = record.description;
  file.date = FileLineDate(record.day, record.month, record.year);
  file.size = record.fileSize;
  file.downloads = record.downloads;
  file.privateFile = !IsPublicConference(record.confNumber, rules.publicConf);
  file.marked = record.markWord != 0xFFFF;
  file.isNew = rules.newMarks && IsNewFileDated(record.day, record.month, record.year, rules.newCutOff);
  return file;
}
