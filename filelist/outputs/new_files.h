// The new-files list: a second FILELIST of the same layout and settings
// holding only the files dated within the last N days (the last-month rule
// with an N-day cut-off). Its summary and section headers count only what
// it lists; its totals block is the whole file database's, as in the
// FILELIST. The same rule sets the "new" marks of the web pages and JSON.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "filelist/board/selection.h"
#include "filelist/outputs/rendition.h"
#include "filelist/outputs/rendition_file.h"
#include "shared/clock.h"
#include "shared/fildir_record.h"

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

struct NewFilesList {
  RenditionFile out;
  bool extended = false;
  DirStatsTable dirStats{};  // the new files' figures of every directory
  // The directory being written: its header goes before its first new file.
  ListedDir dir;
  bool headerDue = false;
};

// Everything before the first section, without line ends: the LOGO block
// as the FILELIST has it, head, summary of the facts' directories (their
// figures those of the new files), totals, two empty lines, detail banner.
std::vector<Text> NewListHeadLines(const RunFacts& facts, const std::vector<Text>& logoBlock);

bool BeginNewList(NewFilesList& list, const std::string& name, int32_t retries, uint32_t delayMs);
void NewListHead(NewFilesList& list, const RunFacts& facts, const std::vector<Text>& logoBlock);
// Its header shows the directory's figures in list.dirStats.
void NewListBeginDirectory(NewFilesList& list, unsigned dir, const Text& name);
// File lines of the directory as the FILELIST has them, CR LF after each.
void NewListAddLines(NewFilesList& list, std::string_view lines);
// Two empty lines and the closing banner; closes the file.
bool FinishNewList(NewFilesList& list);
