/*
 * Builds a one-line message from its parts and hands it to Emit, which picks one target: the held
 * text during a hold, else the test capture, else standard error. The file and warning variants
 * all end in ReportCause, which adds the program name and the line end. The state is process-wide
 * and has no lock.
 */
#include "shared/cause_line.h"

#include <cstdio>

#include "shared/console.h"

namespace {

const char* program = "qz-veska";
int warnings = 0;
bool held = false;
std::string heldLines;
std::string* capture = nullptr;

void Emit(const std::string& line) {
  if (held) {
    heldLines += line;
    return;
  }
  if (capture != nullptr) {
    capture->append(line);
    return;
  }
  // Buffered standard output goes out first, so both streams keep their order on a shared
  // terminal.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Only the pointer is kept, so the name must outlive the reporting.
void SetCauseProgram(const char* name) { program = name; }
const char* CauseProgram() { return program; }

std::string CauseText(const std::string& what, const std::string& dosName, const FileCause& cause) {
  std::string text = dosName.empty() ? what : what + " " + dosName;
  if (!cause.where.empty()) text += " (" + cause.where + ")";
  if (!cause.reason.empty()) text += ": " + cause.reason;
  return text;
}

void ReportCause(const std::string& text) {
  std::string line;
  if (!held && ConsoleMidLine() && ConsoleSharesStandardError()) {
    line += '\n';
    ConsoleLineEndedElsewhere();
  }
  line += std::string(program) + ": " + text + "\n";
  Emit(line);
}

void ReportFileCause(const std::string& what, const std::string& dosName, const FileCause& cause) {
  ReportCause(CauseText(what, dosName, cause));
}

void ReportWarning(const std::string& text) {
  ++warnings;
  ReportCause(text);
}

void ReportFileWarning(const std::string& what, const std::string& dosName, const FileCause& cause) {
  ReportWarning(CauseText(what, dosName, cause));
}

int WarningsReported() { return warnings; }
void ResetWarnings() { warnings = 0; }

void HoldCauseLines(bool hold) {
  held = hold;
  if (hold || heldLines.empty()) return;
  // held is already false here; otherwise Emit would store the lines again.
  const std::string lines = std::move(heldLines);
  heldLines.clear();
  Emit(lines);
}

void SetCauseCaptureForTests(std::string* target) { capture = target; }
