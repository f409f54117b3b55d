// The new-files list: a second FILELIST of the same layout and settings
// holding only the files dated within the last N days (the last-month rule
// with an N-day cut-off). Its summary and section headers count only what
// it lists; its totals block is the whole file database's, as in the
// FILELIST. The same rule sets the "new" marks of the web pages and JSON.
// An output row (kNewFilesOutput) made of the FILELIST's renderers.
#pragma once
#include <cstdint>

#include "filelist/outputs/output_row.h"
#include "shared/clock.h"
#include "shared/fildir_record.h"

constexpr int kDefaultNewDays = 7;
constexpr int kMaxNewDays = 36500;

// The moment N days before now and today's date, packed as a file date is:
// a file is new when its date is not before the first (so, as with the last
// month, a file dated on the cut-off day itself is new only when the run
// starts at midnight) and not after today: a file dated ahead of the clock
// is never new (NewFilesWindow in rendition.h).
NewFilesWindow NewFilesCutOff(const LocalDateTime& now, int days);
bool IsNewFile(const FildirRecord& record, const NewFilesWindow& cutOff);
// The same from the stored date bytes.
bool IsNewFileDated(uint8_t day, uint8_t month, uint8_t year, const NewFilesWindow& cutOff);

// Its render functions: the section's header with the new files' figures,
// and the file lines of the new files only (the ZIP archive's member is
// made with them too).
void RenderNewFilesBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out);
void RenderNewFilesRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out);
