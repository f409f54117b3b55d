// Cause lines on standard error: one line each, whatever bytes the names
// and paths in them hold.
#include "shared/cause_line.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/codepage.h"

namespace {

// Reports causes through ReportFileCause and ReportCause and compares the captured text byte for
// byte. The fixture sets the program name that starts each line and points the capture at lines_.
// Capture and code page outlive a single test, so TearDown resets both: the pointer must not
// outlast lines_, and the next test expects code page 437.
class CauseLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCauseProgram("qz-veska");
    SetCauseCaptureForTests(&lines_);
  }
  void TearDown() override {
    SetCauseCaptureForTests(nullptr);
    SetBoardCodePage(CodePage::k437);
  }
  std::string lines_;
};

TEST_F(CauseLineTest, ControlBytesAreEscapedAndTheUpperHalfIsShownInTheCodePage) {
  const struct {
    const char* what;
    std::string dosName;
    std::string where;
    const char* line;
  } cases[] = {
      {"a terminal title, a bell and a forged line", "C:\\F\x1B]0;x\x07\x1B[2J\nqz-veska: fake",
       "/srv/bbs/F\x1B]0;x\x07",
       "qz-veska: cannot open C:\\F\\x1B]0;x\\x07\\x1B[2J\\nqz-veska: fake (/srv/bbs/F\\x1B]0;x\\x07): Denied\n"},
      {"CR, TAB and DEL", std::string("C:\\A\rB\tC\x7F", 9), "/x",
       "qz-veska: cannot open C:\\A\\rB\\tC\\x7F (/x): Denied\n"},
      {"code page bytes of a DOS name, 0x9B (a CSI) among them", "C:\\\x8E\x9B\xE1.TXT", "/srv/\x8E",
       "qz-veska: cannot open C:\\\xC3\x84\xC2\xA2\xC3\x9F.TXT (/srv/\xC3\x84): Denied\n"},
      {"UTF-8 in a host path stays; a C1 control in UTF-8 does not", "C:\\X",
       "/srv/b\xC3\xBC"
       "cher/\xC2\x9B",
       "qz-veska: cannot open C:\\X (/srv/b\xC3\xBC"
       "cher/\xE2\x94\xAC\xC2\xA2): Denied\n"},
  };
  // Byte 0x9B in a DOS name becomes the cent sign, C2 A2. In the last host path the pair C2 9B
  // would be a C1 control if read as UTF-8, so each byte is shown through the code page instead:
  // C2 as E2 94 AC, 9B as C2 A2.
  for (const auto& c : cases) {
    lines_.clear();
    ReportFileCause("cannot open", c.dosName, {c.where, "Denied"});
    EXPECT_EQ(lines_, c.line) << c.what;
  }
}

TEST_F(CauseLineTest, TheCodePageOfTheRunIsUsed) {
  SetBoardCodePage(CodePage::k865);
  ReportCause(CauseDosName("\x9B"));  // the Nordic o with a stroke in 865, the cent sign in 437
  EXPECT_EQ(lines_, "qz-veska: \xC3\xB8\n");
}

}  // namespace
