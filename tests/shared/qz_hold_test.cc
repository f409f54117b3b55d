// The qz-hold helper: its answers and exit codes for the file and mode given.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Outcome {
  std::string output;
  int exitCode = -1;
};

// Runs qz-hold with its standard input closed at once, so a hold ends directly.
Outcome RunHold(const std::string& file, const std::string& mode) {
  const std::string command =
      "'" + std::string(QZ_BUILD_DIR) + "/qz-hold' '" + file + "' '" + mode + "' </dev/null 2>/dev/null";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) outcome.output += buffer;
  const int status = pclose(pipe);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}

TEST(QzHold, HoldsValidModesAndRefusesModesDosDoesNotAccept) {
  TempDir dir;
  const std::string file = dir.Write("FILDIR", "x");
  const Outcome held = RunHold(file, "0x22");
  EXPECT_EQ(held.output, "held\n");
  EXPECT_EQ(held.exitCode, 0);
  // Access 3, sharing 5 to 7 and bit 3 are not DOS modes: wrong arguments, not a busy file.
  for (const char* mode : {"0x03", "0x50", "0x70", "0x08", "0x100", "x"}) {
    const Outcome wrong = RunHold(file, mode);
    EXPECT_EQ(wrong.exitCode, 2) << mode;
    EXPECT_EQ(wrong.output, "") << mode;
  }
  const Outcome missing = RunHold(dir.Path("NONE"), "0x40");
  EXPECT_EQ(missing.output, "busy\n");
  EXPECT_EQ(missing.exitCode, 1);
}

}  // namespace
