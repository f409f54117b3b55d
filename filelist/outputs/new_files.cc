// The new-files list: a second FILELIST of the same layout and settings
// holding only the files dated within the last N days (the last-month rule
// with an N-day cut-off, board/file_dates.h). Its summary and section
// headers count only what it lists; its totals block is the whole file
// database's, as in the FILELIST. An output row (kNewFilesOutput) made of
// the FILELIST's renderers.
#include <memory>

#include "filelist/board/file_dates.h"
#include "filelist/outputs/file_line.h"
#include "filelist/outputs/filelist_head.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/rendition_file.h"

namespace {

struct NewFilesList {
  RenditionFile out;
  std::string name;
  bool extended = false;
  Text header;  // the section's header, written before its first new file
};

// The header counts the directory's new files.
void RenderBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out) {
  AppendCrLfLines(out.text, SectionHeaderLines(rules.extended, *section.name, *section.newStats));
}

void RenderRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  for (size_t i = 0; i < count; ++i) {
    if (!IsNewFileDated(records[i].day, records[i].month, records[i].year, rules.newCutOff)) continue;
    AppendFileLine(records[i], rules.publicConf, out.text);
    out.text.append("\r\n", 2);
    ++out.rows;
  }
}

void Take(NewFilesList& list, SinkPart part, Rendered& text) {
  if (part == SinkPart::kBegin) list.header = std::move(text.text);
  if (part != SinkPart::kRecords || text.rows == 0) return;
  if (!list.header.empty()) RenditionWrite(list.out, list.header);
  list.header.clear();
  RenditionWrite(list.out, text.text);
}

std::string Open(const OutputContext& context, OpenOutput& out) {
  auto list = std::make_shared<NewFilesList>();
  list->name = context.name;
  if (!CreateRenditionFile(list->out, context.path, context.retries, context.retryDelay))
    return FileCauseText("cannot create new-files list", list->name, list->out);
  out.head = [list](const RunFacts& facts) {
    list->extended = facts.extended;
    Text head;
    AppendCrLfLines(head, FilelistHeadLines(facts, facts.newSummary));
    RenditionWrite(list->out, head);
  };
  out.take = [list](const SectionInfo&, SinkPart part, Rendered& text) { Take(*list, part, text); };
  out.finish = [list] {
    Text tail;
    AppendCrLfLines(tail, FilelistTailLines(list->extended));
    RenditionWrite(list->out, tail);
    return EndWithWarning(CloseRenditionFileWarning(list->out, "new-files list", list->name));
  };
  return "";
}

}  // namespace

const OutputRow kNewFilesOutput = {
    .name = "new-files list",
    .target = &OutputOptions::newList,
    .open = Open,
    .check =
        [](const OutputContext& context) {
          return CheckRenditionTarget("New files go to      : ", "cannot create new-files list",
                                      context.options.newList);
        },
    .begin = RenderBegin,
    .records = RenderRecords,
    .end = nullptr,
    .from = nullptr,
    .convert = nullptr,
    .bytesPerRecord = 16,
    .ownThread = true,
    .countsNewFiles = true,
    .holdsFiles = false,
};
