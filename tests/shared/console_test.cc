// Console output: code page 437 converted to UTF-8, capture for tests; the
// ending of the run through exceptions and their exit codes.
#include "shared/console.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "shared/codepage.h"
#include "shared/program_exit.h"

namespace {

TEST(Console, Cp437HighBytesBecomeUtf8) {
  EXPECT_EQ(CodePageToUtf8(CodePage::k437, "ABC"), "ABC");
  EXPECT_EQ(CodePageToUtf8(CodePage::k437, "\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(CodePageToUtf8(CodePage::k437, "\x9B\x9D\x86\x8F"), "¢¥åÅ");
  EXPECT_EQ(CodePageToUtf8(CodePage::k437, "\xB0\xDB\xFF"), "░█\u00A0");
  EXPECT_EQ(CodePageToUtf8(CodePage::k437, std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Console, CaptureTakesRawLines) {
  std::string captured;
  SetConsoleCaptureForTests(&captured);
  ConsoleWrite("..");
  ConsoleLine("\xC9 board");
  ConsoleLine();
  SetConsoleCaptureForTests(nullptr);
  EXPECT_EQ(captured, "..\xC9 board\n\n");
}

int EndsWithSeven(int, char**) { EndProgram(7); }
int RaisesShortRead(int, char**) { RaiseIoError(100, "C:\\BBS\\FILDIR", "short read"); }
int RaisesBadAlloc(int, char**) { throw std::bad_alloc(); }
int ReturnsZero(int, char**) { return 0; }

TEST(ProgramExit, RunProgramTurnsStopsIntoExitCodes) {
  EXPECT_EQ(RunProgram("T", EndsWithSeven, 0, nullptr), 7);
  EXPECT_EQ(RunProgram("T", ReturnsZero, 0, nullptr), 0);
  EXPECT_EQ(RunProgram("T", RaisesBadAlloc, 0, nullptr), 203);
  // The DOS name, then where it led (here: a drive without a mapping).
  unsetenv("QZ_DRIVE_C");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram("QZ-VESKA", RaisesShortRead, 0, nullptr), 100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "QZ-VESKA: C:\\BBS\\FILDIR (drive C: is not mapped (set QZ_DRIVE_C or add C= to the drive file)): short "
            "read\n");
}

}  // namespace
