/*
 * Decides which records are listed and adds them up. PassesListingTest joins the name, date,
 * conference and privacy rules, and PassesChainTest puts a directory check in front of it.
 * CountRecord spells out the same rules for the statistics, so a change to them has to be made in
 * both.
 */
#include "filelist/board/selection.h"

#include "shared/clock.h"

bool WithinLastMonth(const FildirRecord& record, const SelectionRules& rules) {
  if (!rules.LastMonthOnly) return true;
  const LocalDateTime now = ClockNow();
  int year = now.year;
  // January gives month 0, turned below into December of the year before: 1/2024 becomes 12/2023.
  int month = now.month - 1;
  if (month == 0) {
    month = 12;
    year -= 1;
  }
  // The day stays as it is, even where the earlier month is shorter.
  const int32_t cutOff = PackDosDateTime(year, month, now.day, now.hour, now.minute, now.second);
  return PackedFileDate(record) >= cutOff;
}

bool PassesPrivacyRule(const FildirRecord& record, const SelectionRules& rules) {
  if (record.Listable == 0) return false;
  if (IsPublicConference(record.ConfNumber, rules.PublicConf)) return !rules.PrivateOnly;
  return rules.PrivateOnly || rules.IncludePrivate;
}

bool ConferenceExcluded(int16_t confNumber, const SelectionRules& rules) {
  if (confNumber < 0 || static_cast<size_t>(confNumber) >= rules.ConfExcluded.size()) return false;
  return rules.ConfExcluded[static_cast<size_t>(confNumber)] != 0;
}

bool PassesListingTest(const FildirRecord& record, const SelectionRules& rules) {
  return !record.FileName.empty() && WithinLastMonth(record, rules) && !ConferenceExcluded(record.ConfNumber, rules) &&
         PassesPrivacyRule(record, rules);
}

int64_t SizeInK(int64_t bytes) {
  // 1535 bytes give 1 and 1536 give 2. Division truncates toward zero, so a negative size is
  // negated first to round alike: -1536 gives -2.
  if (bytes >= 0) return (bytes + 512) / 1024;
  return -((-bytes + 512) / 1024);
}

bool PassesChainTest(const FildirRecord& record, unsigned dir, const SelectionRules& rules) {
  return record.DirNumber == dir && PassesListingTest(record, rules);
}

bool CountRecord(const FildirRecord& record, const SelectionRules& rules, Counters& totals, DirStatsTable& dirStats) {
  if (record.FileName.empty()) return false;
  const Counters counted{1, SizeInK(record.FileSize), record.Downloads};
  totals += counted;
  if (ConferenceExcluded(record.ConfNumber, rules) || !PassesPrivacyRule(record, rules) ||
      !WithinLastMonth(record, rules))
    return false;
  // Still selected, though the table has no counter for it; a caller that indexes by DirNumber
  // must check the bound itself.
  if (record.DirNumber >= dirStats.size()) return true;
  dirStats[record.DirNumber] += counted;
  return true;
}
