#include "filelist/fildir_backup.h"

#include "shared/console.h"
#include "shared/fileshare.h"

namespace {

constexpr unsigned kPathLength = 79;

Text ResultLine(uint8_t result, const Text& source, const Text& target) {
  switch (result) {
    case kCopyOk: return "Copy successful";
    case kCopySourceNotOpened: return "Cannot open " + source;
    case kCopyDestNotCreated: return "Unable to create " + target;
    default: return "Error while copying " + source + " to " + target;
  }
}

}  // namespace

void CopyFildirBackup(const Text& sourcePath, const Text& targetPath) {
  const Text source = Left_Part(sourcePath, kPathLength);
  const Text target = Left_Part(targetPath, kPathLength);
  ConsoleLine();
  ConsoleLine("Copying: " + source + " to " + target);
  ConsoleLine();
  const uint8_t result = CopyFileShared(source, target, kReadDenyNone, kReadWriteDenyWrite, false);
  ConsoleLine(ResultLine(result, source, target));
}
