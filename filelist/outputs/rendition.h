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
#include "filelist/board/file_dates.h"
#include "shared/clock.h"
#include "shared/fildir_record.h"
#include "shared/text.h"

// A directory of the summary, or one being listed: its FILELIST figures.
struct ListedDir {
  unsigned number = 0;
  Text name;
  Counters stats;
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

// The date as YYYY-MM-DD.
void AppendIsoDate(std::string& out, const CalendarDate& date);
// A whole number in decimal.
void AppendNumber(std::string& out, int64_t n);
// The moment as YYYY-MM-DDTHH:MM:SS+hh:mm (local time and its offset from UTC).
std::string IsoDateTime(const LocalDateTime& moment);
// Text as a URL's part: every byte but letters, digits and - . _ ~ as %XX.
std::string UrlEscaped(std::string_view text);
// The sums over the summary's directories.
Counters SummarySums(const std::vector<ListedDir>& summary);
