/*
 * Copies FILDIR to its backup and tells the outcome twice: as a console line for the user, and,
 * when the copy failed, as a warning with its cause. Both texts are chosen from the same result
 * code, and no failure is passed on to the caller.
 */
#include "filelist/run/fildir_backup.h"

#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fildir_record.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"

namespace {

constexpr unsigned kPathLength = 79;

// A code without a case of its own counts as an error while copying, here and in
// ReportBackupCause, so the two texts agree.
Text ResultLine(uint8_t result, const Text& source, const Text& target) {
  switch (result) {
    case kCopyOk: return "Copy successful";
    case kCopySourceNotOpened: return "Cannot open " + source;
    case kCopyDestNotCreated: return "Unable to create " + target;
    case kCopyKeptNotWhole: return "Backup kept: " + source + " is not a whole number of records";
    default: return "Error while copying " + source + " to " + target;
  }
}

// systemReason: the system's reason a copy was not completed, or empty.
void ReportBackupCause(uint8_t result, const Text& source, const Text& target, const std::string& systemReason) {
  // The cause is looked up after the event, with the sharing mode the copy itself used.
  if (result == kCopySourceNotOpened)
    ReportFileWarning("backup not made: cannot open", source, OpenCause(source, kReadDenyNone));
  else if (result == kCopyDestNotCreated)
    ReportFileWarning("backup not made: cannot create", target, CreateCause(target));
  else if (result == kCopyKeptNotWhole)
    ReportWarning("Backup kept: " + source + " (" + WhereOf(source) + ") is not a whole number of records");
  else
    ReportFileWarning("backup not made: error while copying " + source + " to", target,
                      ReadCause(target, "the copy could not be completed; the previous backup is kept" +
                                            (systemReason.empty() ? "" : ": " + systemReason)));
}

}  // namespace

void CopyFildirBackup(const Text& sourcePath, const Text& targetPath) {
  // Cut before use, so that the console, the copy and the warnings all name the same path.
  const Text source = Left_Part(sourcePath, kPathLength);
  const Text target = Left_Part(targetPath, kPathLength);
  ConsoleLine();
  ConsoleLine("Copying: " + source + " to " + target);
  ConsoleLine();
  std::string systemReason;
  const uint8_t result = CopyRecordFileShared(source, target, kReadDenyNone, kFildirRecordSize, &systemReason);
  if (result == kCopyOk) {
    ConsoleLine(ResultLine(result, source, target));
    return;
  }
  {
    // The alert covers the result line alone and ends before the warning is reported.
    const ConsoleAlert alert;
    ConsoleLine(ResultLine(result, source, target));
  }
  ReportBackupCause(result, source, target, systemReason);
}
