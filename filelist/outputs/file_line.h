// The FILELIST line of one FILDIR record, the same in both layouts.
#pragma once
#include <cstdint>

#include "filelist/board/listed_record.h"
#include "shared/fildir_record.h"
#include "shared/text.h"

// The line as written (without CR LF): a blank, the two-character mark
// ("I" for a file with a mark word other than FFFF, "*" for a file outside
// the public conference), name, date, size in K, downloads and description.
// At most 80 characters.
Text BuildFileLine(const FildirRecord& record, uint16_t publicConf);
// The same line appended to out, for writers that reuse one buffer.
void AppendFileLine(const FildirRecord& record, uint16_t publicConf, Text& out);
// The same from the fields a sink sees.
void AppendFileLine(const ListedRecord& record, uint16_t publicConf, Text& out);
// The same from a raw 256-byte FILDIR record, read in place.
void AppendFileLineOfRaw(const uint8_t* raw, uint16_t publicConf, Text& out);

// The date a day count of the file line stands for, with its full year
// (Date_Of_Day_Number's arithmetic); the count 0 is shown blank.
struct DayOfCount {
  int32_t year, month, day;
};
DayOfCount DateOfDayNumber(uint16_t dayNumber);
// The day count whose date the line shows for the stored date bytes (a day
// or month of 100 or more taken the long way, through the date text).
uint16_t FileLineDayNumber(uint8_t day, uint8_t month, uint8_t year);
