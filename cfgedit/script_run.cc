/*
 * Serves --show and --set without the form. ShowSettings reads through its own local image and
 * leaves both the file and Utility alone, while SetSettings goes through LoadConfigFile and
 * WriteWorkingRecord and so shares the working record with the full-screen run.
 */
#include "cfgedit/script_run.h"

#include "cfgedit/cfg_options.h"
#include "cfgedit/config_file.h"
#include "cfgedit/settings_text.h"
#include "cfgedit/utility_state.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"

namespace {

constexpr int32_t kRetries = 10;
constexpr uint32_t kDelayMs = 10;

// The record as the utility reads it: the first 739 bytes (a shorter file
// leaves zeros behind its end), or the conversion of a 555-byte record.
ConfigImage ReadRecordOf(SharedFile& file) {
  // Zeroed first, because a short file overwrites only the beginning.
  ConfigImage image{};
  if (FileSizeBytes(file) == static_cast<int64_t>(kOldConfigRecordSize)) {
    OldConfigImage old{};
    ReadBytes(file, old.data(), old.size());
    ConvertOldRecord(old, image);
  } else {
    ReadBytes(file, image.data(), image.size());
  }
  return image;
}

}  // namespace

int ShowSettings(const std::string& name) {
  SharedFile file(name);
  const bool opened = OpenShared(file, 1, kReadDenyNone, kRetries, kDelayMs);
  if (!opened) {
    ReportFileCause("cannot open configuration file", name, OpenCause(name, kReadDenyNone));
    return 1;
  }
  const ConfigImage image = ReadRecordOf(file);
  CloseFile(file);
  std::string text = SettingsText(ReadConfigRecord(image));
  // pop_back needs a text that is not empty.
  text.pop_back();
  ConsoleUtf8Line(text);
  return 0;
}

int SetSettings(const std::vector<std::string>& assignments, const std::string& name) {
  // A trial run on a throwaway record: only the returned reasons matter. The loop goes on after a
  // refusal so that one run reports every bad value.
  ConfigRecord scratch;
  bool refused = false;
  for (const std::string& assignment : assignments) {
    const std::string reason = ApplySetting(assignment, scratch);
    if (reason.empty()) continue;
    ReportCause("--set " + assignment + ": " + reason);
    refused = true;
  }
  if (refused) return kCfgUsageErrorExit;

  // Ends the program itself with exit code 1 on failure, so there is no result to test.
  LoadConfigFile(name);
  ConfigRecord record = ReadConfigRecord(Utility.WorkingRecord);
  // The reasons are ignored because the same values passed the trial. They are applied in the
  // order given: after Retries=5 and Retries=9 the record holds 9.
  for (const std::string& assignment : assignments) ApplySetting(assignment, record);
  WriteConfigRecord(record, Utility.WorkingRecord);
  return WriteWorkingRecord() ? 0 : 1;
}
