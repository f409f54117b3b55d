/*
 * Copies FILDIR to a backup file and turns the result code into one console line; the caller gets
 * no result back.
 */
#include "filelist/fildir_backup.h"

#include "shared/console.h"
#include "shared/fildir_record.h"
#include "shared/fileshare.h"
#include "shared/notices.h"

namespace {

constexpr unsigned kPathLength = 79;

Text ResultLine(uint8_t result, const Text& source, const Text& target) {
  switch (result) {
    case kCopyOk: return "Copy successful";
    case kCopySourceNotOpened: return "Cannot open " + source;
    case kCopyDestNotCreated: return "Unable to create " + target;
    case kCopyKeptNotWhole: return "Backup kept: " + source + " is not a whole number of records";
    // Any code not named above is reported as an error during copying.
    default: return "Error while copying " + source + " to " + target;
  }
}

}  // namespace

void CopyFildirBackup(const Text& sourcePath, const Text& targetPath) {
  // The shortened paths are used for the copy as well as the messages, so the console names the
  // very files that are opened.
  const Text source = Left_Part(sourcePath, kPathLength);
  const Text target = Left_Part(targetPath, kPathLength);
  ConsoleLine();
  ConsoleLine("Copying: " + source + " to " + target);
  ConsoleLine();
  const uint8_t result = CopyRecordFileShared(source, target, kReadDenyNone, kReadWriteDenyWrite, kFildirRecordSize);
  const Text line = ResultLine(result, source, target);
  ConsoleLine(line);
  // Only this outcome is also passed to Notice.
  if (result == kCopyKeptNotWhole) Notice(line);
}
