// Console output captured for a test's lifetime, and the exit code of an
// orderly stop.
#pragma once
#include <functional>
#include <string>

#include "shared/console.h"
#include "shared/program_exit.h"

struct ConsoleCapture {
  std::string text;
  ConsoleCapture() { SetConsoleCaptureForTests(&text); }
  ~ConsoleCapture() { SetConsoleCaptureForTests(nullptr); }
};

// The exit code the body stops with, or -1 when it returns.
inline int ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}
