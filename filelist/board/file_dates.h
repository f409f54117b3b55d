// The calendar dates of FILDIR's file dates, and the rule that makes a
// file new: what the selection, the statistics pass and the outputs share.
#pragma once
#include <cstdint>

#include "shared/clock.h"
#include "shared/fildir_record.h"

// The date a file line shows, with its full year: impossible dates run
// into the real date they stand for, as on the FILELIST.
struct CalendarDate {
  int year = 1970, month = 1, day = 1;
};

// The date of the record as its file line shows it, for every byte: a day
// or month byte of 100 or more is taken, as there, through the date text.
CalendarDate FileLineDate(const FildirRecord& record);
// The same from the stored date bytes.
CalendarDate FileLineDate(uint8_t day, uint8_t month, uint8_t year);
// The date days later (or earlier).
CalendarDate AddDays(const CalendarDate& date, int64_t days);

// The day count (Day_Number's) whose date the file line shows for the
// stored date bytes, and the date a count stands for with its full year
// (Date_Of_Day_Number's arithmetic; the count 0 is shown blank).
uint16_t FileLineDayNumber(uint8_t day, uint8_t month, uint8_t year);
struct DayOfCount {
  int32_t year, month, day;
};
DayOfCount DateOfDayNumber(uint16_t dayNumber);

constexpr int kDefaultNewDays = 7;
constexpr int kMaxNewDays = 36500;

// The moment N days before now and today's date, packed as a file date is:
// a file is new when its date is not before the first (so, as with the last
// month, a file dated on the cut-off day itself is new only when the run
// starts at midnight) and not after today: a file dated ahead of the clock
// is never new.
struct NewFilesWindow {
  int32_t from = 0, today = 0;
};
NewFilesWindow NewFilesCutOff(const LocalDateTime& now, int days);
bool IsNewFile(const FildirRecord& record, const NewFilesWindow& cutOff);
// The same from the stored date bytes.
bool IsNewFileDated(uint8_t day, uint8_t month, uint8_t year, const NewFilesWindow& cutOff);
