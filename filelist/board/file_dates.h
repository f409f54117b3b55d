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

// The date of the record as its file line shows it.
CalendarDate FileLineDate(const FildirRecord& record);
// The same from the stored date bytes.
CalendarDate FileLineDate(uint8_t day, uint8_t month, uint8_t year);
// The date days later (or earlier).
CalendarDate AddDays(const CalendarDate& date, int64_t days);

constexpr int kDefaultNewDays = 7;
constexpr int kMaxNewDays = 36500;

// The moment N days before now, packed as a file date is: a file is new when
// its date is not before it, so, as with the last month, a file dated on the
// cut-off day itself is new only when the run starts at midnight.
int32_t NewFilesCutOff(const LocalDateTime& now, int days);
bool IsNewFile(const FildirRecord& record, int32_t cutOff);
// The same from the stored date bytes.
bool IsNewFileDated(uint8_t day, uint8_t month, uint8_t year, int32_t cutOff);
