// Console output of the programs. Lines end in LF; bytes above 127 (board
// names, paths) are shown converted to UTF-8 by the run's code page. Output is
// flushed after every call so progress dots appear as they are written.
#pragma once
#include <string>
#include <string_view>

void ConsoleWrite(std::string_view text);      // no line end
void ConsoleLine(std::string_view text = {});  // text and a line end
// A line already in UTF-8 (host paths), shown as it is.
void ConsoleUtf8Line(std::string_view text);

// Quiet mode: progress dots and informational lines are left out; the
// lines of a failure or a warning, written while a ConsoleAlert lives, show.
void SetConsoleQuiet(bool quiet);
struct ConsoleAlert {
  ConsoleAlert();
  ~ConsoleAlert();
  ConsoleAlert(const ConsoleAlert&) = delete;
  ConsoleAlert& operator=(const ConsoleAlert&) = delete;
};

// True when the last text shown did not end its line (after progress dots).
bool ConsoleMidLine();
// Something else ended the console's line (a line on standard error that
// goes to the same file).
void ConsoleLineEndedElsewhere();
// True when standard output and standard error are the same file or
// terminal; false while the console is captured.
bool ConsoleSharesStandardError();

// Seam: while set, console output is appended raw (unconverted) to *capture.
void SetConsoleCaptureForTests(std::string* capture);
