// The cause of a failure or a warning, as one line on standard error:
// "<program>: " + what failed + the DOS name + " (" + where it led + ")" +
// ": " + the reason, when there is one. The console's specified lines stay on
// standard output; this line is for logs, cron mail and the journal.
//
// One cause is always one line, whatever names and paths hold: bytes below
// 0x20 and 0x7F are shown escaped ("\x1B", "\n"), and bytes of the upper
// half that are not UTF-8 (a DOS name's) as the console shows them, in
// the code page's UTF-8; never raw, as a terminal would act on them.
#pragma once
#include <string>
#include <string_view>

// What is known of a file that a step could not use.
struct FileCause {
  std::string where;   // the host path the DOS name resolved to, or why it resolves to none
  std::string reason;  // the system's reason (strerror), "busy (...)", or empty
};

// The program's name at the start of every line ("qz-veska").
void SetCauseProgram(const char* name);
const char* CauseProgram();

// A DOS name as a line shows it: its control bytes escaped, its upper half
// as the code page's characters in UTF-8.
std::string CauseDosName(std::string_view name);
// Any text as a line shows it: control bytes (C1 controls in UTF-8 too)
// escaped, UTF-8 kept, other bytes of the upper half as CauseDosName.
std::string CauseLineText(std::string_view text);

// "<what> <dosName> (<where>): <reason>" without the program's name.
std::string CauseText(const std::string& what, const std::string& dosName, const FileCause& cause);

// Writes "<program>: " + text on standard error. When standard output goes
// to the same file or terminal and the console is in the middle of a line,
// the line starts on a new one.
void ReportCause(const std::string& text);
void ReportFileCause(const std::string& what, const std::string& dosName, const FileCause& cause);
// The same, for a warning: the run goes on, and the warning is counted.
void ReportWarning(const std::string& text);
void ReportFileWarning(const std::string& what, const std::string& dosName, const FileCause& cause);

// Warnings reported since the count was last reset.
int WarningsReported();
void ResetWarnings();

// While held, the lines are kept (a full-screen program owns the terminal);
// they are written when the hold ends.
void HoldCauseLines(bool hold);

// Seam: while set, the lines (with their line ends) are appended to *capture.
void SetCauseCaptureForTests(std::string* capture);
