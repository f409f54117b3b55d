/*
 * Puts a layer over the shared file in which an IoError becomes a stored reason instead of leaving
 * the function. A file is created, written and closed in that order. Once failed is set, writes do
 * nothing and closing returns false, so a caller may write on unchecked and learn the outcome at
 * the end.
 */
#include "filelist/outputs/rendition_file.h"

#include "shared/cause_line.h"
#include "shared/codepage.h"
#include "shared/console.h"
#include "shared/dospath.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

void Failed(RenditionFile& out, const IoError& error) {
  out.failed = true;
  out.reason = error.what;
  AbandonFile(out.file);
}

}  // namespace

bool CreateRenditionFile(RenditionFile& out, const std::string& name, int32_t retries, uint32_t delayMs) {
  out.file.name = name;
  bool opened = false;
  try {
    opened = CreateTextShared(out.file, retries, delayMs);
  } catch (const IoError& error) {
    Failed(out, error);
    return false;
  }
  if (!opened) {
    out.failed = true;
    // Refused without an exception, so the reason is looked up afterwards; that lookup may find
    // none, and the warning still needs a text.
    out.reason = CreateCause(name).reason;
    if (out.reason.empty()) out.reason = "cannot be created";
  }
  return opened;
}

void RenditionWrite(RenditionFile& out, std::string_view bytes) {
  if (out.failed || bytes.empty()) return;
  try {
    WriteBytes(out.file, bytes.data(), bytes.size());
  } catch (const IoError& error) {
    Failed(out, error);
  }
}

bool CloseRenditionFile(RenditionFile& out) {
  if (out.failed) return false;
  try {
    CloseFile(out.file);
  } catch (const IoError& error) {
    // Completing the file can fail too, and Failed then sets the flag the return reads.
    Failed(out, error);
  }
  return !out.failed;
}

std::string CloseRenditionFileWarning(RenditionFile& out, const std::string& what, const std::string& name) {
  return CloseRenditionFile(out) ? "" : FileCauseText("cannot write " + what, name, out);
}

std::string FileCauseText(const std::string& what, const std::string& name, const RenditionFile& out) {
  return CauseText(what, name, {name.empty() ? "" : WhereOf(name), out.reason});
}

bool CanCreateFile(const std::string& name) {
  return UnmappedDrive(name) == 0 && !ResolveForCreate(name).empty() && CreateCause(name).reason.empty();
}

void ShowTarget(const char* label, const std::string& name) {
  ConsoleUtf8Line(CodePageToUtf8(BoardCodePage(), std::string(label) + name) + " (" + WhereOf(name) + ")");
}

// Returns true even after a warning: a rendition that cannot be created does not stop the run.
bool CheckRenditionTarget(const char* label, const char* what, const std::string& name) {
  if (CanCreateFile(name))
    ShowTarget(label, name);
  else
    ReportFileWarning(what, name, CreateCause(name));
  return true;
}
