/*
 * Moves the configuration record between disk and Utility.WorkingRecord. LoadConfigFile must run
 * first: it stores the file name that later saves use, converts an old file if needed, and then
 * either reads the file or creates it with defaults. Failures while loading or converting end the
 * program, whereas a failed save returns false so that the caller can go on. Every open or create
 * also leaves its outcome in Utility.Opened.
 */
#include "cfgedit/config_file.h"

#include "cfgedit/message_box.h"
#include "cfgedit/utility_state.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "textui/screen.h"

namespace {

constexpr int32_t kRetries = 10;
constexpr uint32_t kDelayMs = 10;
constexpr size_t kMaxNameLength = 79;

// Exit code of a load, conversion or save that could not be done.
constexpr int kFailureExit = 1;

// The terminal is given back first, so that the message stays readable.
void ReleaseDisplay() {
  // The callback can be null because main hands over a display only for the full-screen run; --set
  // reaches this code without one.
  if (Utility.ReleaseDisplay != nullptr) Utility.ReleaseDisplay();
}

// Does not return, so callers need no error path after it and may use the file as opened.
[[noreturn]] void StopWithMessage(const std::string& line, const std::string& cause) {
  ReleaseDisplay();
  {
    // The inner block limits the alert to these three lines; it is destroyed before the cause is
    // reported.
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine(line);
    ConsoleLine();
  }
  ReportCause(cause);
  EndProgram(kFailureExit);
}

void ReadExistingFile(const std::string& name) {
  SharedFile file(name);
  const bool opened = OpenShared(file, 1, kReadDenyNone, kRetries, kDelayMs);
  Utility.Opened = opened;
  if (!opened)
    StopWithMessage(name + " is corrupt, or not a " + "QZ-VESKA" + " configuration file!",
                    CauseText("cannot open configuration file", name, OpenCause(name, kReadDenyNone)));
  // A shorter file fills only the start of the record; the rest stays zero.
  ReadBytes(file, Utility.WorkingRecord.data(), Utility.WorkingRecord.size());
  CloseFile(file);
}

void CreateWithDefaults(const std::string& name) {
  SharedFile file(name);
  const bool opened = CreateShared(file, 1, kRetries, kDelayMs);
  Utility.Opened = opened;
  if (!opened)
    StopWithMessage(" Uable to create " + name, CauseText("cannot create configuration file", name, CreateCause(name)));
  // The defaults go into the working record first and are written from there, so memory and the
  // new file agree without reading it back.
  SetConfigDefaults(Utility.WorkingRecord);
  WriteBytes(file, Utility.WorkingRecord.data(), Utility.WorkingRecord.size());
  CloseFile(file);
}

}  // namespace

std::string ConfigFileNameFromArgs(int argc, char** argv) {
  // main's count leaves out the closing nullptr, so a run without an operand arrives here with
  // argc 1 and takes the default name.
  if (argc < 2 || argv[1] == nullptr) return "VESKA.CFG";
  return Left_Part(Upper_String(argv[1]), kMaxNameLength);
}

void LoadConfigFile(const std::string& name) {
  Utility.ConfigFileName = name;
  if (FileExists(name)) {
    // Exactly 555 bytes marks the old form; any other size is read as it stands. The conversion
    // must come before the read, which would otherwise put old bytes into the new layout.
    if (GetFileSize(name) == static_cast<int32_t>(kOldConfigRecordSize)) ConvertOldConfigFile(name);
    ReadExistingFile(name);
  } else {
    CreateWithDefaults(name);
  }
  Write_Centred(20, 15, 2, " Filename : " + name + " ");
}

void ConvertOldConfigFile(const std::string& name) {
  OldConfigImage old{};
  {
    // This block closes the file before CreateShared below opens the same name again. Write access
    // is requested although only reading happens here, so a file that refuses it stops the program
    // before anything is rewritten.
    SharedFile file(name);
    const bool opened = OpenShared(file, 1, kReadWriteDenyWrite, kRetries, kDelayMs);
    Utility.Opened = opened;
    if (!opened) {
      ReleaseDisplay();
      ReportFileCause("cannot convert configuration file", name, OpenCause(name, kReadWriteDenyWrite));
      EndProgram(kFailureExit);
    }
    ReadBytes(file, old.data(), old.size());
    CloseFile(file);
  }
  // The new image is complete in memory before the file is recreated, because recreating it gives
  // up the old contents.
  ConfigImage converted{};
  ConvertOldRecord(old, converted);

  SharedFile file(name);
  const bool created = CreateShared(file, 1, kRetries, kDelayMs);
  Utility.Opened = created;
  if (!created) {
    // The old file is left on disk as it was.
    ReleaseDisplay();
    FileCause cause = CreateCause(name);
    // A reason found by CreateCause is appended after a colon; without one the sentence ends at
    // "unchanged".
    cause.reason = "cannot rewrite it in the new form, it is left unchanged" +
                   (cause.reason.empty() ? std::string() : ": " + cause.reason);
    ReportFileCause("cannot convert configuration file", name, cause);
    EndProgram(kFailureExit);
  }
  WriteBytes(file, converted.data(), converted.size());
  CloseFile(file);
}

// Takes both the name and the record from Utility, so it is valid only after LoadConfigFile. A
// failure leaves the working record as it was.
bool WriteWorkingRecord() {
  const std::string& name = Utility.ConfigFileName;
  SharedFile file(name);
  const bool opened = OpenShared(file, 1, kReadWriteDenyWrite, kRetries, kDelayMs);
  Utility.Opened = opened;
  if (!opened) {
    ReportFileCause("cannot save configuration file", name, OpenCause(name, kReadWriteDenyWrite));
    return false;
  }
  // Written in place from the first byte: bytes after the record stay.
  SeekRecord(file, 0);
  WriteBytes(file, Utility.WorkingRecord.data(), Utility.WorkingRecord.size());
  CloseFile(file);
  return true;
}

bool SaveConfigFile() {
  if (WriteWorkingRecord()) return true;
  const std::string& name = Utility.ConfigFileName;
  const int length = static_cast<int>(name.size());
  // The text starts two columns inside the box and adds 12 characters to the name. For VESKA.CFG,
  // 9 characters, the box spans columns 20 to 44 and the text 22 to 42. The last argument leaves
  // the box open after its two seconds.
  ShowMessageBox(20, length + 35, name + " is busy????", 2000, false);
  Utility.SaveFailed = true;
  return false;
}
