#include "shared/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shared/codepage.h"
#include "shared/program_exit.h"

namespace {

std::string* capture = nullptr;

void Emit(std::string_view text) {
  if (capture != nullptr) {
    capture->append(text);
    return;
  }
  // A console that cannot take the text is an I/O error of the run (101).
  const std::string converted = CodePageToUtf8(BoardCodePage(), text);
  if (std::fwrite(converted.data(), 1, converted.size(), stdout) != converted.size() || std::fflush(stdout) != 0) {
    const int error = errno;
    std::clearerr(stdout);
    RaiseIoError(101, "standard output", std::string("write failed: ") + std::strerror(error));
  }
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) { return CodePageToUtf8(CodePage::k437, bytes); }

void ConsoleWrite(std::string_view text) { Emit(text); }

void ConsoleLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  Emit(line);
}

void SetConsoleCaptureForTests(std::string* target) { capture = target; }
