// What the renditions of a run (web pages, JSON, new-files list) are told:
// the board and its settings before the directories, then every listed
// file of each listed directory in the FILELIST's order. Texts are the
// board's bytes; each rendition converts them with the run's code page.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/board/counters.h"
#include "shared/clock.h"
#include "shared/fildir_record.h"
#include "shared/text.h"

// A directory of the summary, or one being listed: its FILELIST figures.
struct ListedDir {
  unsigned number = 0;
  Text name;
  Counters stats;
};

// The date a file line shows, with its full year: impossible dates run
// into the real date they stand for, as on the FILELIST.
struct CalendarDate {
  int year = 1970, month = 1, day = 1;
};

// The texts are seen in the record they come from.
struct ListedFile {
  std::string_view name;
  std::string_view description;
  CalendarDate date;
  int32_t size = 0;       // bytes
  int32_t downloads = 0;  // the full count
  bool privateFile = false;
  bool marked = false;  // a mark word other than FFFF: the file line's "I"
  bool isNew = false;   // within --new-days (never without it)
};

// The days whose files are new, as packed file dates (new_files.h).
struct NewFilesWindow {
  int32_t from = 0, today = 0;
};

enum class PrivacySetting : uint8_t { kPublic, kBoth, kPrivateOnly };

struct RunFacts {
  Text bbsName;
  LocalDateTime created{};
  bool logoBlock = false;       // a LOGO-file is set: its lines and an empty line head the FILELIST
  std::vector<Text> logoLines;  // the LOGO-file's lines as copied there
  bool extended = false;
  bool sorted = false;
  bool lastMonthOnly = false;
  PrivacySetting privacy = PrivacySetting::kPublic;
  int highestDir = 0;
  Counters totals;                    // the whole file database
  std::vector<ListedDir> summary;     // the summary's directories, in its order
  std::vector<ListedDir> newSummary;  // the same with their new files' figures (the new-files list's)
  bool newMarks = false;              // --new-days given
  int newDays = 0;
  std::string webFeed;  // the web set's Atom feed, named in every page's head; empty: none
};

// The date of the record as its file line shows it: a day or month byte of
// 100 or more is taken, as there, through the date text.
CalendarDate FileLineDate(const FildirRecord& record);
// The same from the stored date bytes.
CalendarDate FileLineDate(uint8_t day, uint8_t month, uint8_t year);
// The date days later (or earlier).
CalendarDate AddDays(const CalendarDate& date, int64_t days);
// The date as YYYY-MM-DD.
std::string IsoDate(const CalendarDate& date);
void AppendIsoDate(std::string& out, const CalendarDate& date);
// A whole number in decimal.
void AppendNumber(std::string& out, int64_t n);
// The moment as YYYY-MM-DDTHH:MM:SS+hh:mm (local time and its offset from UTC).
std::string IsoDateTime(const LocalDateTime& moment);
// The sums over the summary's directories.
Counters SummarySums(const std::vector<ListedDir>& summary);
