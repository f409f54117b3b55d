// The FILELIST as an output row: created where the configuration says
// (the run stops when it cannot be), its head, a header block and a file
// line per record in each section (CR LF after each line), its tail. The
// UTF-8 text is its text converted; the new-files list is built from its
// line builders.
#include "filelist/outputs/filelist_output.h"

#include <memory>

#include "filelist/outputs/file_line.h"
#include "filelist/outputs/filelist_head.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/rendition_file.h"
#include "shared/cause_line.h"
#include "shared/codepage.h"
#include "shared/console.h"
#include "shared/dospath.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

// Opens the FILELIST and connects it to the run through three callbacks, which share one
// FilelistFile that lives as long as any of them is held. The render functions touch no file: they
// only append text to a Rendered, and the take callback writes those bytes as they are. The head
// callback also stores the layout that finish needs for the tail, so it has to run before finish.
struct FilelistFile {
  SharedFile file;
  bool extended = false;
};

// Ends the run with exit code 1, so OpenFilelist needs no failure path of its own after calling
// it.
[[noreturn]] void StopUncreated(const Text& path) {
  {
    // The inner block ends the alert's lifetime before the cause is reported.
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine("Unable to create " + path);
  }
  ReportCause(CauseText("cannot create FILELIST", path, CreateCause(path)));
  EndProgram(1);
}

std::string OpenFilelist(const OutputContext& context, OpenOutput& out) {
  auto list = std::make_shared<FilelistFile>();
  list->file.name = context.path;
  if (!CreateTextShared(list->file, context.retries, context.retryDelay)) StopUncreated(context.name);
  out.head = [list](const RunFacts& facts) {
    list->extended = facts.extended;
    for (const Text& line : FilelistHeadLines(facts, facts.summary)) WriteTextLine(list->file, line);
  };
  // An empty text is skipped, so a section part that rendered nothing causes no write.
  out.take = [list](const SectionInfo&, SinkPart, Rendered& text) {
    if (!text.text.empty()) WriteBytes(list->file, text.text.data(), text.text.size());
  };
  out.finish = [list] {
    for (const Text& line : FilelistTailLines(list->extended)) WriteTextLine(list->file, line);
    OutputEnd end;
    // The size is the position reached after the tail, read while the file is still open.
    end.bytes = list->file.position;
    CloseFile(list->file);
    return end;
  };
  return "";
}

// Reports a target that cannot be created and returns false instead of stopping the run, unlike
// OpenFilelist. An empty path means standard output and passes without a test.
bool CheckFilelist(const OutputContext& context) {
  const Text& filelist = context.filelistPath;
  if (filelist.empty()) {
    ConsoleLine("FILELIST goes to     : standard output");
    return true;
  }
  if (CanCreateFile(filelist)) {
    ShowTarget("FILELIST goes to     : ", filelist);
    return true;
  }
  {
    const ConsoleAlert alert;
    ConsoleLine("Unable to create " + filelist);
  }
  ReportFileCause("cannot create FILELIST", filelist, CreateCause(filelist));
  return false;
}

}  // namespace

void RenderFilelistBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out) {
  AppendCrLfLines(out.text, SectionHeaderLines(rules.extended, *section.name, *section.stats));
}

void RenderFilelistRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  for (size_t i = 0; i < count; ++i) {
    AppendFileLine(records[i], rules.publicConf, out.text);
    out.text.append("\r\n", 2);
  }
  // Every record gives one line here, so the row count grows by the full count.
  out.rows += count;
}

namespace {}  // namespace

const OutputRow kFilelistOutput = {
    .name = "FILELIST",
    .target = nullptr,
    .open = OpenFilelist,
    .check = CheckFilelist,
    .begin = RenderFilelistBegin,
    .records = RenderFilelistRecords,
    .end = nullptr,
    .from = nullptr,
    .convert = nullptr,
    .bytesPerRecord = 80,
    .ownThread = false,
    .countsNewFiles = false,
    .holdsFiles = false,
};
