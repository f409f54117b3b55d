#include "filelist/outputs/new_files.h"

#include "filelist/outputs/dir_header.h"
#include "filelist/outputs/listing_head.h"

namespace {

void PutLine(NewFilesList& list, std::string_view line) {
  RenditionWrite(list.out, line);
  RenditionWrite(list.out, "\r\n");
}

void PutLines(NewFilesList& list, const std::vector<Text>& lines) {
  for (const Text& line : lines) PutLine(list, line);
}

}  // namespace

NewFilesWindow NewFilesCutOff(const LocalDateTime& now, int days) {
  const CalendarDate then = AddDays({now.year, now.month, now.day}, -days);
  return {PackDosDateTime(then.year, then.month, then.day, now.hour, now.minute, now.second),
          PackDosDateTime(now.year, now.month, now.day, 0, 0, 0)};
}

namespace {

bool InWindow(int32_t packed, const NewFilesWindow& cutOff) { return packed >= cutOff.from && packed <= cutOff.today; }

}  // namespace

bool IsNewFile(const FildirRecord& record, const NewFilesWindow& cutOff) {
  return InWindow(PackedFileDate(record), cutOff);
}

bool IsNewFileDated(uint8_t day, uint8_t month, uint8_t year, const NewFilesWindow& cutOff) {
  return InWindow(PackedFileDate(day, month, year), cutOff);
}

std::vector<Text> NewListHeadLines(const RunFacts& facts, const std::vector<Text>& logoBlock) {
  std::vector<Text> lines = logoBlock;
  const std::vector<Text> head =
      facts.extended ? ExtendedHeadLines(facts.bbsName, facts.created) : PlainHeadLines(facts.bbsName, facts.created);
  lines.insert(lines.end(), head.begin(), head.end());
  for (const ListedDir& dir : facts.summary) lines.push_back(SummaryDirLine(facts.extended, dir.name, dir.stats));
  for (const Text& line :
       SummaryEndLines(facts.extended, static_cast<int>(facts.summary.size()), SummarySums(facts.summary)))
    lines.push_back(line);
  for (const Text& line : TotalsLines(facts.extended, facts.bbsName, facts.highestDir, facts.totals))
    lines.push_back(line);
  lines.push_back("");
  lines.push_back("");
  for (const Text& line : DetailBannerLines(facts.extended, facts.bbsName)) lines.push_back(line);
  return lines;
}

bool BeginNewList(NewFilesList& list, const std::string& name, int32_t retries, uint32_t delayMs) {
  return CreateRenditionFile(list.out, name, retries, delayMs);
}

void NewListHead(NewFilesList& list, const RunFacts& facts, const std::vector<Text>& logoBlock) {
  list.extended = facts.extended;
  PutLines(list, NewListHeadLines(facts, logoBlock));
}

void NewListBeginDirectory(NewFilesList& list, unsigned dir, const Text& name) {
  list.dir = {dir, name, dir < list.dirStats.size() ? list.dirStats[dir] : Counters{}};
  list.headerDue = true;
}

void NewListAddLines(NewFilesList& list, std::string_view lines) {
  if (lines.empty()) return;
  if (list.headerDue)
    PutLines(list, list.extended ? ExtendedDirHeaderLines(list.dir.name, list.dir.stats)
                                 : PlainDirHeaderLines(list.dir.name, list.dir.stats));
  list.headerDue = false;
  RenditionWrite(list.out, lines);
}

bool FinishNewList(NewFilesList& list) {
  PutLines(list, {"", ""});
  PutLines(list, ClosingBannerLines(list.extended));
  return CloseRenditionFile(list.out);
}
