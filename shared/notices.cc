/*
 * Prints notices to standard error, or queues them in order while a hold is on; a text equal to
 * the previous one is dropped before that choice, so A, A, B, A gives three lines.
 */
#include "shared/notices.h"

#include <errno.h>

#include <cstdio>
#include <vector>

namespace {

const char* programName = nullptr;
std::string lastText;
bool held = false;
std::vector<std::string> kept;

void WriteLine(const std::string& line) {
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Keeps the pointer, not a copy, so the string must outlive every later notice.
void SetNoticeProgramName(const char* name) { programName = name; }

const char* NoticeProgramName() { return programName != nullptr ? programName : program_invocation_short_name; }

void Notice(const std::string& text) {
  if (text == lastText) return;
  lastText = text;
  const std::string line = std::string(NoticeProgramName()) + ": " + text + "\n";
  if (held)
    kept.push_back(line);
  else
    WriteLine(line);
}

void HoldNotices() { held = true; }

void ReleaseNotices() {
  held = false;
  for (const std::string& line : kept) WriteLine(line);
  kept.clear();
}
