/*
 * Puts a directory's header block and ready-made lines into the FILELIST and keeps the run's
 * written totals in step. Both header writers count the section before its lines go out.
 * DirHeaderLines chooses between the same two layouts but writes and counts nothing, so a caller
 * using it has to call NoteSectionWritten as well for the totals to include that section.
 */
#include "filelist/section_writer.h"

#include "filelist/dir_header.h"
#include "filelist/run_state.h"
#include "shared/console.h"

namespace {

void WriteLines(RunState& run, const std::vector<Text>& lines) {
  for (const Text& line : lines) WriteTextLine(run.Filelist, line);
}

}  // namespace

void NoteSectionWritten(RunState& run, unsigned dir) {
  ConsoleWrite(".");
  const Counters& stats = run.DirStats[dir];
  ++run.SectionsWritten;
  run.WrittenTotals.Files += stats.Files;
  run.WrittenTotals.K += stats.K;
  run.WrittenTotals.Downloads += stats.Downloads;
}

void WritePlainDirHeader(RunState& run, unsigned dir) {
  NoteSectionWritten(run, dir);
  WriteLines(run, PlainDirHeaderLines((*run.Names)[dir], run.DirStats[dir]));
}

void WriteExtendedDirHeader(RunState& run, unsigned dir) {
  NoteSectionWritten(run, dir);
  WriteLines(run, ExtendedDirHeaderLines((*run.Names)[dir], run.DirStats[dir]));
}

void WriteDirHeader(RunState& run, unsigned dir) {
  if (run.Config.ExtendedAscii != 0)
    WriteExtendedDirHeader(run, dir);
  else
    WritePlainDirHeader(run, dir);
}

std::vector<Text> DirHeaderLines(const RunState& run, unsigned dir) {
  const Text& name = (*run.Names)[dir];
  return run.Config.ExtendedAscii != 0 ? ExtendedDirHeaderLines(name, run.DirStats[dir])
                                       : PlainDirHeaderLines(name, run.DirStats[dir]);
}

void WriteUnsortedBlock(RunState& run, unsigned dir, std::string_view lines) {
  // Where a directory comes in several blocks, the first one brings the header; clearing the flag
  // keeps the later ones to lines alone.
  if (run.SectionPending) {
    WriteDirHeader(run, dir);
    run.SectionPending = false;
  }
  WriteBytes(run.Filelist, lines.data(), lines.size());
}
