/*
 * Checks what ReadLogoBlock puts at the top of the FILELIST for LOGO-files of many shapes, and
 * what the console says when the file is absent, held or unreadable. Each test joins the returned
 * lines through Copy, so one string shows both their text and their number. A missing file gives
 * no line at all, a held one a single empty line, and an empty or unreadable one two.
 */
#include "filelist/run/logo_file.h"

#include <gtest/gtest.h>

#include "shared/console.h"
#include "support/console_capture.h"
#include "support/hold_process.h"
#include "support/temp_dir.h"

namespace {

// A temporary folder with a LOGO-file.
class LogoFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.Path(name); }
  void WriteLogo(const std::string& bytes) const { dir_.Write("LOGO.TXT", bytes); }

  // The LOGO block as the top of the FILELIST has it, CR LF after each line.
  std::string Copy(const std::string& logoPath) {
    std::string block;
    for (const Text& line : ReadLogoBlock(logoPath, 1, 0)) block += line + "\r\n";
    return block;
  }

  TempDir dir_;
  ConsoleCapture captured_;
  // Refers into captured_, so it is declared after it: members are initialised in declaration
  // order.
  std::string& console_ = captured_.text;
};

TEST_F(LogoFileTest, CopiesLinesThenOneEmptyLine) {
  const std::string a78(78, 'a');
  struct Case {
    const char* what;
    std::string logo;
    std::string filelist;
  } cases[] = {
      {"three lines", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n\r\n"},
      {"LF line ends, no final line end", "one\ntwo\nthree", "one\r\ntwo\r\nthree\r\n\r\n"},
      {"empty file", "", "\r\n\r\n"},
      {"one line end only", "\r\n", "\r\n\r\n"},
      {"trailing empty line", "a\r\n\r\n", "a\r\n\r\n\r\n"},
      {"100-character line", std::string(80, 'x') + std::string(20, 'y') + "\r\nnext\r\n",
       std::string(80, 'x') + "\r\nnext\r\n\r\n"},
      {"80 characters and CR", std::string(80, 'x') + "\r\n", std::string(80, 'x') + "\r\n\r\n"},
      {"Ctrl-Z after a line", "top\r\n\x1a rest\r\n", "top\r\n\r\n"},
      {"Ctrl-Z inside a line", "to\x1ap\r\nmore\r\n", "to\r\n\r\n"},
      {"CR before Ctrl-Z", "ab\r\x1a", "ab\r\n\r\n"},
      {"CR at the end of the file", "ab\r", "ab\r\n\r\n"},
      {"CR inside a line", "a\rb\r\n", "a\rb\r\n\r\n"},
      {"Ctrl-Z only", "\x1a", "\r\n\r\n"},
      {"code page bytes", "\xC9\xCD\xBB\r\n", "\xC9\xCD\xBB\r\n\r\n"},
      // 51 lines of 80 bytes, then CR as the last byte of a 4096-byte block and LF after it.
      {"CR LF across a read block",
       [&] {
         std::string s;
         for (int i = 0; i < 51; ++i) s += a78 + "\r\n";
         // 51 * 80 = 4080 bytes and 15 more make 4095, so the CR is byte 4096 and its LF byte
         // 4097.
         return s + std::string(15, 'b') + "\r\nend";
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 51; ++i) s += a78 + "\r\n";
         return s + std::string(15, 'b') + "\r\nend\r\n\r\n";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLogo(c.logo);
    EXPECT_EQ(Copy(Path("LOGO.TXT")), c.filelist);
  }
  EXPECT_EQ(console_, "");
}

TEST_F(LogoFileTest, MissingFileWritesNothingToTheFilelist) {
  const std::string missing = Path("NOLOGO.TXT");
  EXPECT_EQ(Copy(missing), "");
  EXPECT_EQ(console_, "Cannot find LOGO-file: " + missing + "\nProceeding without using any header-textfile\n\n");
}

TEST_F(LogoFileTest, FileHeldDenyAllGivesOnlyTheEmptyLine) {
  WriteLogo("hidden\r\n");
  HeldFile other(Path("LOGO.TXT"), 0x12);  // read-write, deny all
  // Without the hold the file would simply be read, and the checks below would fail for the wrong
  // reason.
  ASSERT_TRUE(other.held);
  EXPECT_EQ(Copy(Path("LOGO.TXT")), "\r\n");
  EXPECT_EQ(console_,
            "Error reading LOGO-file: " + Path("LOGO.TXT") + "\nProceeding without using any header-textfile\n\n");
}

// A LOGO-file that opens but cannot be read does not stop the run.
TEST_F(LogoFileTest, ReadErrorIsReportedAndTheRunGoesOn) {
  // P: now stands for /proc/self, whose mem file can be opened by its own process but fails a read
  // at offset 0, where nothing is mapped.
  setenv("QZ_DRIVE_P", "/proc/self", 1);
  EXPECT_EQ(Copy("P:\\MEM"), "\r\n\r\n");
  // The environment belongs to the whole process, so the mapping must go before another test runs.
  unsetenv("QZ_DRIVE_P");
  EXPECT_EQ(console_, "Error reading LOGO-file: P:\\MEM\nProceeding without using any header-textfile\n\n");
}

}  // namespace
