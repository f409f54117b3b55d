#include "filelist/section_writer.h"

#include "filelist/dir_header.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/sorted_list.h"
#include "shared/console.h"

namespace {

void WriteLines(RunState& run, const std::vector<Text>& lines) {
  for (const Text& line : lines) WriteTextLine(run.Filelist, line);
}

}  // namespace

void WritePlainDirHeader(RunState& run, unsigned dir) {
  ConsoleWrite(".");
  WriteLines(run, PlainDirHeaderLines((*run.Names)[dir], run.DirStats[dir]));
}

void WriteExtendedDirHeader(RunState& run, unsigned dir) {
  ConsoleWrite(".");
  WriteLines(run, ExtendedDirHeaderLines((*run.Names)[dir], run.DirStats[dir]));
}

void WriteDirHeader(RunState& run, unsigned dir) {
  if (run.Config.ExtendedAscii != 0)
    WriteExtendedDirHeader(run, dir);
  else
    WritePlainDirHeader(run, dir);
}

void WriteFileLine(RunState& run, unsigned dir, const FildirRecord& record, int64_t recordNumber, SortedList* list) {
  if (run.Config.Sorted != 0 && list != nullptr) {
    InsertSorted(*list, record, recordNumber);
    run.SectionPending = false;
    return;
  }
  const Text line = BuildFileLine(record, run.Rules.PublicConf);
  if (run.SectionPending) {
    WriteDirHeader(run, dir);
    run.SectionPending = false;
  }
  WriteTextLine(run.Filelist, line);
}
