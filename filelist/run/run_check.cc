/*
 * Shows and tests in turn the files a run would use, and turns the findings into an exit code.
 * CheckRun drives the helpers: a failed CheckFildir or CheckOutputs ends the check with 1, while
 * CheckLogo and CheckBackup return nothing, so their troubles are reported and the result stays 0.
 * Paths come from the run's Config and Mbbs, so both must be filled before the call.
 */
#include "filelist/run/run_check.h"

#include "filelist/outputs/outputs.h"
#include "filelist/outputs/rendition_file.h"
#include "filelist/run/run_state.h"
#include "shared/cause_line.h"
#include "shared/codepage.h"
#include "shared/console.h"
#include "shared/dospath.h"
#include "shared/fildir_record.h"
#include "shared/open_cause.h"

namespace {

// "<label><DOS name> (<host path>)", the DOS name in the run's code page.
void ShowFile(const char* label, const std::string& dosName, const std::string& where) {
  // The host path is joined after the conversion, so its bytes are never read as code page
  // characters.
  ConsoleUtf8Line(CodePageToUtf8(BoardCodePage(), std::string(label) + dosName) + " (" + where + ")");
}

bool CheckFildir(RunState& run, const std::string& fildir) {
  SharedFile file(fildir);
  const bool opened = OpenShared(file, kFildirRecordSize, kReadDenyNone, run.Config.Retries, run.Config.RetryDelay);
  if (opened) {
    // Whether the open succeeds is all that is asked; no record is read, and the file is not held
    // during the later checks.
    CloseFile(file);
    ShowFile("FILDIR               : ", fildir, WhereOf(fildir));
    return true;
  }
  {
    // The braces end the alert's life after this one line, before the cause is reported.
    const ConsoleAlert alert;
    ConsoleLine("FILDIR cannot be opened: " + fildir);
  }
  ReportFileCause("cannot open FILDIR", fildir, OpenCause(fildir, kReadDenyNone));
  return false;
}

void CheckLogo(const RunState& run) {
  const std::string& logo = run.Config.LogoPath;
  if (logo.empty()) {
    ConsoleLine("LOGO file            : None");
    return;
  }
  SharedFile file(logo);
  bool opened = false;
  // A missing file skips the open, and with it the configured retries; opened then stays false and
  // the warning below follows.
  if (FileExists(logo)) opened = OpenTextShared(file, run.Config.Retries, run.Config.RetryDelay);
  if (opened) {
    CloseFile(file);
    ShowFile("LOGO file            : ", logo, WhereOf(logo));
    return;
  }
  {
    const ConsoleAlert alert;
    ConsoleLine("Cannot find LOGO-file: " + logo);
  }
  ReportFileWarning("LOGO-file not read:", logo, OpenCause(logo, 0x00));
}

void CheckBackup(const RunState& run) {
  const std::string& backup = run.Config.BackupPath;
  // The setting decides first: with 0 the backup path is not tried at all, whatever it holds.
  if (run.Config.BackupFildir == 0) {
    ConsoleLine("Backup of FILDIR     : None");
    return;
  }
  if (CanCreateFile(backup)) {
    ShowFile("Backup goes to       : ", backup, WhereOf(backup));
    return;
  }
  {
    const ConsoleAlert alert;
    ConsoleLine("Unable to create " + backup);
  }
  ReportFileWarning("backup not made: cannot create", backup, CreateCause(backup));
}

}  // namespace

int CheckRun(RunState& run, const OutputContext& outputs) {
  const std::string fildir = FildirPath(run.DataPath);
  ConsoleLine();
  ShowFile("Configuration file   : ", run.ConfigFileName, WhereOf(run.ConfigFileName));
  ShowFile("MBBS-Configuration   : ", run.Config.MbbsConfigPath, WhereOf(run.Config.MbbsConfigPath));
  ShowFile("FILFAT               : ", FilfatPath(*run.Mbbs), WhereOf(FilfatPath(*run.Mbbs)));
  if (!CheckFildir(run, fildir)) return 1;
  CheckLogo(run);
  if (!CheckOutputs(outputs)) return 1;
  CheckBackup(run);
  if (run.Config.UpdateFilelistEntries != 0)
    ShowFile("Update of            : ", fildir, WhereOf(fildir));
  else
    ConsoleLine("Update of            : None");
  ConsoleLine();
  ConsoleLine("Check done: a run can start.");
  return 0;
}
