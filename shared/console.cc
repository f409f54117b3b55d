/*
 * Sends text to standard output through Emit, which drops it in quiet mode, diverts it to a
 * capture string, or converts it to UTF-8 where asked and flushes it. The quiet flag, the count of
 * living alerts, the capture target and the mid-line flag are shared by all callers and have no
 * lock.
 */
#include "shared/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shared/codepage.h"
#include "shared/program_exit.h"

namespace {

std::string* capture = nullptr;
bool quiet = false;
int alerts = 0;        // ConsoleAlerts alive
bool midLine = false;  // the last text shown did not end in a line feed

void Emit(std::string_view text, bool convert = true) {
  if (text.empty() || (quiet && alerts == 0)) return;
  // Set only after the quiet check, so text that is left out does not change it.
  midLine = text.back() != '\n';
  if (capture != nullptr) {
    capture->append(text);
    return;
  }
  // A console that cannot take the text is an I/O error of the run (101).
  const std::string converted = convert ? CodePageToUtf8(BoardCodePage(), text) : std::string(text);
  if (std::fwrite(converted.data(), 1, converted.size(), stdout) != converted.size() || std::fflush(stdout) != 0) {
    const int error = errno;
    // Clears the stream's error flag so that a later write is judged on its own; errno was copied
    // first for the message.
    std::clearerr(stdout);
    RaiseIoError(101, "standard output", std::string("write failed: ") + std::strerror(error));
  }
}

}  // namespace

void ConsoleWrite(std::string_view text) { Emit(text); }

void ConsoleLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  Emit(line);
}

void ConsoleUtf8Line(std::string_view text) {
  std::string line(text);
  line += '\n';
  Emit(line, false);
}

void SetConsoleQuiet(bool on) { quiet = on; }

ConsoleAlert::ConsoleAlert() { ++alerts; }
ConsoleAlert::~ConsoleAlert() { --alerts; }

bool ConsoleMidLine() { return midLine; }
void ConsoleLineEndedElsewhere() { midLine = false; }

bool ConsoleSharesStandardError() {
  if (capture != nullptr) return false;
  struct stat out {
  }, err{};
  if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
  // Device and inode together identify a file, so two streams sent to one log file compare equal.
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

void SetConsoleCaptureForTests(std::string* target) {
  capture = target;
  midLine = false;
}
