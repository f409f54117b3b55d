#include "filelist/board/file_dates.h"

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

bool LeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// Month 0 is December of the year before, day 0 the last day of the month
// before, as the day count of the file line treats them.
CalendarDate FileLineDate(const FildirRecord& record) { return FileLineDate(record.Day, record.Month, record.Year); }

CalendarDate FileLineDate(uint8_t dayByte, uint8_t monthByte, uint8_t yearByte) {
  const int64_t fullYear = yearByte < 70 ? 2000 + yearByte : 1900 + yearByte;
  // A real date is itself.
  static const uint8_t kDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (monthByte >= 1 && monthByte <= 12 && dayByte >= 1 && dayByte <= kDays[monthByte] &&
      (monthByte != 2 || dayByte <= 28 || LeapYear(fullYear)))
    return {static_cast<int>(fullYear), monthByte, dayByte};
  const int64_t months = fullYear * 12 + monthByte - 1;
  const int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
  const int64_t month = months - year * 12 + 1;
  return DateOfDays(DaysOf(year, month, 1) + dayByte - 1);
}

CalendarDate AddDays(const CalendarDate& date, int64_t days) {
  return DateOfDays(DaysOf(date.year, date.month, date.day) + days);
}

int32_t NewFilesCutOff(const LocalDateTime& now, int days) {
  const CalendarDate then = AddDays({now.year, now.month, now.day}, -days);
  return PackDosDateTime(then.year, then.month, then.day, now.hour, now.minute, now.second);
}

bool IsNewFile(const FildirRecord& record, int32_t cutOff) { return PackedFileDate(record) >= cutOff; }

bool IsNewFileDated(uint8_t day, uint8_t month, uint8_t year, int32_t cutOff) {
  return PackedFileDate(day, month, year) >= cutOff;
}
