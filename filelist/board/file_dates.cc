/*
 * Turns stored date bytes into calendar dates and decides whether a file is new. DaysOf and
 * DateOfDays do Gregorian arithmetic for AddDays, while FileLineDayNumber and DateOfDayNumber use
 * a 16-bit count in which 0 is 1 January 1900. FileLineDate sends impossible dates through the
 * second pair; NewFilesCutOff builds its window with the first.
 */
#include "filelist/board/file_dates.h"

#include "shared/text.h"

namespace {

// Days since 1 March of year 0 of the proleptic Gregorian calendar and back.
int64_t DaysOf(int64_t year, int64_t month, int64_t day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the very end of a year.
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  // Division truncates toward zero, so 399 is taken off first to round down: year -1 gives era -1,
  // not 0.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // The fraction yields the days before the month, counted from March: April gives 155 / 5 = 31.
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

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

CalendarDate FileLineDate(const FildirRecord& record) { return FileLineDate(record.Day, record.Month, record.Year); }

// A real date is itself; any other runs into the date the line shows,
// through the line's own day count: its two-digit year is put in the
// century nearest the stored year.
CalendarDate FileLineDate(uint8_t dayByte, uint8_t monthByte, uint8_t yearByte) {
  const int fullYear = yearByte < 70 ? 2000 + yearByte : 1900 + yearByte;
  static const uint8_t kDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (monthByte >= 1 && monthByte <= 12 && dayByte >= 1 && dayByte <= kDays[monthByte] &&
      (monthByte != 2 || dayByte <= 28 || LeapYear(fullYear)))
    return {fullYear, monthByte, dayByte};
  // 31 February 2001 counts as 36951, which reads back as 3 March 2001.
  const uint16_t count = FileLineDayNumber(dayByte, monthByte, yearByte);
  if (count == 0) return {fullYear, 1, 1};  // the line shows no date
  const DayOfCount date = DateOfDayNumber(count);
  // Month 13 of 1999 comes back as January 2000; its 00 first makes 1900, which is 99 years off
  // and so becomes 2000.
  int year = fullYear / 100 * 100 + date.year % 100;
  if (year - fullYear > 50) year -= 100;
  if (fullYear - year > 50) year += 100;
  return {year, date.month, date.day};
}

CalendarDate AddDays(const CalendarDate& date, int64_t days) {
  return DateOfDays(DaysOf(date.year, date.month, date.day) + days);
}

uint16_t FileLineDayNumber(uint8_t dayByte, uint8_t monthByte, uint8_t yearByte) {
  if (dayByte >= 100 || monthByte >= 100) return Day_Number(Date_Text(dayByte, monthByte, yearByte, 5), 5);
  const int32_t shortYear = yearByte % 100;
  // Bytes 70 to 77 land in 2070 to 2077 here, while FileLineDate takes them as 1970 to 1977 and
  // restores that century afterwards.
  const int32_t year = shortYear < 78 ? shortYear + 2000 : shortYear + 1900;
  const int32_t month = monthByte, day = dayByte;
  const int32_t m = month > 2 ? month - 3 : month + 9;
  const int32_t y = month > 2 ? year : year - 1;
  const int32_t count = (y - 1900) * 1461 / 4 + (m * 153 + 2) / 5 + day + 58;
  return static_cast<uint16_t>(count & 0xFFFF);
}

DayOfCount DateOfDayNumber(uint16_t dayNumber) {
  int32_t day, month, year;
  if (dayNumber <= 58) {
    day = dayNumber <= 30 ? dayNumber + 1 : dayNumber - 30;
    month = dayNumber <= 30 ? 1 : 2;
    year = 1900;
  } else {
    // Four times the days since 28 February 1900, less 1, so that 1461 is one four-year cycle. Day
    // 59 gives c = 3 and r = 2, hence 1 March 1900.
    const int32_t c = 4 * static_cast<int32_t>(dayNumber) - 233;
    year = c / 1461 + 1900;
    const int32_t r = (c % 1461) / 4 * 5 + 2;
    month = r / 153;
    day = (r % 153) / 5 + 1;
    if (month < 10) {
      month += 3;
    } else {
      month -= 9;
      year += 1;
    }
  }
  return {year, month, day};
}

// The lower bound keeps the time of day, the upper is midnight: 7 days at 10:30 on the 20th run
// from the 13th 10:30 to the 20th 00:00.
NewFilesWindow NewFilesCutOff(const LocalDateTime& now, int days) {
  const CalendarDate then = AddDays({now.year, now.month, now.day}, -days);
  return {PackDosDateTime(then.year, then.month, then.day, now.hour, now.minute, now.second),
          PackDosDateTime(now.year, now.month, now.day, 0, 0, 0)};
}

namespace {

bool InWindow(int32_t packed, const NewFilesWindow& cutOff) { return packed >= cutOff.from && packed <= cutOff.today; }

}  // namespace

bool IsNewFile(const FildirRecord& record, const NewFilesWindow& cutOff) {
  return InWindow(PackedFileDate(record), cutOff);
}

bool IsNewFileDated(uint8_t day, uint8_t month, uint8_t year, const NewFilesWindow& cutOff) {
  return InWindow(PackedFileDate(day, month, year), cutOff);
}
