/*
 * Decides which FILDIR records belong in the listing and adds up their counts. ReadSelectionFields
 * decodes the fields the tests and counters need; name, age, conference and privacy are then
 * judged against the SelectionRules. CountRecord applies the same tests as PassesListingTest, so a
 * change to one must be made in both, or the directory counts stop matching that test.
 */
#include "filelist/selection.h"

#include "shared/bytes.h"
#include "shared/clock.h"

FildirRecord ReadSelectionFields(const uint8_t* raw) {
  using namespace FildirOffset;
  FildirRecord r;
  r.FileName = ReadPString(raw, FileName, kFileNameCapacity);
  r.Year = ReadU8(raw, Year);
  r.Month = ReadU8(raw, Month);
  r.Day = ReadU8(raw, Day);
  r.FileSize = ReadS32(raw, FileSize);
  r.Downloads = ReadS32(raw, Downloads);
  r.DirNumber = ReadU16(raw, DirNumber);
  r.ConfNumber = ReadS16(raw, ConfNumber);
  r.Listable = ReadU8(raw, Listable);
  r.MarkWord = ReadU16(raw, MarkWord);
  return r;
}

bool WithinLastMonth(const FildirRecord& record, const SelectionRules& rules) {
  if (!rules.LastMonthOnly) return true;
  const LocalDateTime now = ClockNow();
  int year = now.year;
  int month = now.month - 1;
  // January steps back into the year before: month 1 becomes 0, then December of year - 1.
  if (month == 0) {
    month = 12;
    year -= 1;
  }
  // The day stays as it is, even where the earlier month is shorter.
  const int32_t cutOff = PackDosDateTime(year, month, now.day, now.hour, now.minute, now.second);
  // A file dated exactly at the cut-off still passes.
  return PackedFileDate(record) >= cutOff;
}

bool PassesPrivacyRule(const FildirRecord& record, const SelectionRules& rules) {
  if (record.Listable == 0) return false;
  if (record.ConfNumber == 0) return !rules.PrivateOnly;
  // Conference 0 and PublicConf both count as public. The sign test comes first because -1 would
  // turn into 65535 in the cast and could match a PublicConf of that value.
  if (record.ConfNumber >= 0 && static_cast<uint16_t>(record.ConfNumber) == rules.PublicConf) return !rules.PrivateOnly;
  return rules.PrivateOnly || rules.IncludePrivate;
}

bool ConferenceExcluded(int16_t confNumber, const SelectionRules& rules) {
  // Numbers outside the table count as not excluded; the sign test also keeps a negative one from
  // becoming a huge index.
  if (confNumber < 0 || static_cast<size_t>(confNumber) >= rules.ConfExcluded.size()) return false;
  return rules.ConfExcluded[static_cast<size_t>(confNumber)] != 0;
}

bool PassesListingTest(const FildirRecord& record, const SelectionRules& rules) {
  return !record.FileName.empty() && WithinLastMonth(record, rules) && !ConferenceExcluded(record.ConfNumber, rules) &&
         PassesPrivacyRule(record, rules);
}

int64_t SizeInK(int64_t bytes) {
  if (bytes >= 0) return (bytes + 512) / 1024;
  // Halves round away from zero on both sides: 511 gives 0, 512 gives 1, and -512 gives -1.
  return -((-bytes + 512) / 1024);
}

void CountRecord(const FildirRecord& record, const SelectionRules& rules, Counters& totals, DirStatsTable& dirStats) {
  if (record.FileName.empty()) return;
  const int64_t k = SizeInK(record.FileSize);
  // The totals take in every named record, even one the tests below refuse. K is rounded per file,
  // so the sum can differ from the rounded sum of bytes.
  totals.Files += 1;
  totals.K += k;
  totals.Downloads += record.Downloads;
  if (ConferenceExcluded(record.ConfNumber, rules) || !PassesPrivacyRule(record, rules) ||
      !WithinLastMonth(record, rules))
    return;
  // A directory number beyond the table stays in the totals but has no directory entry to count
  // in.
  if (record.DirNumber >= dirStats.size()) return;
  Counters& dir = dirStats[record.DirNumber];
  dir.Files += 1;
  dir.K += k;
  dir.Downloads += record.Downloads;
}
