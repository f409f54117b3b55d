#include "filelist/section_writer.h"

#include "filelist/dir_header.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "shared/console.h"

namespace {

// The line being written, its room kept from line to line.
Text lineBuffer;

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

void WriteUnsortedFileLineOfRaw(RunState& run, unsigned dir, const uint8_t* raw) {
  lineBuffer.clear();
  AppendFileLineOfRaw(raw, run.Rules.PublicConf, lineBuffer);
  WriteUnsortedLine(run, dir, lineBuffer);
}

void WriteUnsortedLine(RunState& run, unsigned dir, std::string_view line) {
  if (run.SectionPending) {
    WriteDirHeader(run, dir);
    run.SectionPending = false;
  }
  WriteTextLine(run.Filelist, line);
}
