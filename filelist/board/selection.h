// Which FILDIR records the FILELIST lists, and what each adds to the
// statistics of its directory and of the whole file database.
#pragma once
#include <array>
#include <cstdint>

#include "filelist/board/counters.h"
#include "shared/config_record.h"
#include "shared/fildir_record.h"

// The settings the selection depends on, taken from the configuration
// record (IncludePrivate already cleared when PrivateOnly is set) and from
// MBBS's configuration.
struct SelectionRules {
  bool LastMonthOnly = false;
  bool PrivateOnly = false;
  bool IncludePrivate = false;
  std::array<uint8_t, kConfTableEntries> ConfExcluded{};
  uint16_t PublicConf = 0;
};

constexpr unsigned kDirStatsEntries = 256;
using DirStatsTable = std::array<Counters, kDirStatsEntries>;

// Dated no earlier than this moment one month ago (always true when
// LastMonthOnly is off). Reads the clock on every call.
bool WithinLastMonth(const FildirRecord& record, const SelectionRules& rules);
bool PassesPrivacyRule(const FildirRecord& record, const SelectionRules& rules);
// A conference outside the table (below 0 or above 225) is never excluded.
bool ConferenceExcluded(int16_t confNumber, const SelectionRules& rules);
// Name, date, conference and privacy: the test for a range record.
bool PassesListingTest(const FildirRecord& record, const SelectionRules& rules);
// The test for a record of directory dir's extension chain: its DirNumber
// is the directory, and it passes the listing test.
bool PassesChainTest(const FildirRecord& record, unsigned dir, const SelectionRules& rules);
// Kilobytes rounded to the nearest, halves away from zero.
int64_t SizeInK(int64_t bytes);
// Adds a named record to the totals and, when selected, to its directory's
// counters. A DirNumber above 255 adds to the totals only. Returns whether
// the record is selected, which is whether it passes the listing test.
bool CountRecord(const FildirRecord& record, const SelectionRules& rules, Counters& totals, DirStatsTable& dirStats);
