// qz-cfg speaks code page 865 unless told otherwise: every test here runs
// with the table the program sets at its start; the --codepage choice is
// checked on its own.
#include <gtest/gtest.h>

#include "cfgedit/settings_text.h"
#include "shared/codepage.h"

namespace {

struct QzCfgCodePage : testing::Environment {
  void SetUp() override { SetBoardCodePage(CodePage::k865); }
};
testing::Environment* const kQzCfgCodePage = testing::AddGlobalTestEnvironment(new QzCfgCodePage);

TEST(SettingsTextCodePage, TextsFollowTheChosenTable) {
  const struct {
    CodePage page;
    std::string bytes;
    std::string shown;
    std::string typed;
    const char* refused;
  } cases[] = {
      {CodePage::k865, "\x9B\x9D\xAF", "øØ¤", "øØ¤", "¢"},
      {CodePage::k437, "\x9B\x9D\xAF", "¢¥»", "¢¥»", "ø"},
  };
  for (const auto& c : cases) {
    SetBoardCodePage(c.page);
    EXPECT_EQ(ShowText(c.bytes), c.shown) << CodePageName(c.page);
    std::string bytes;
    EXPECT_EQ(TextToCodePage(c.typed, bytes), "") << CodePageName(c.page);
    EXPECT_EQ(bytes, c.bytes) << CodePageName(c.page);
    EXPECT_EQ(TextToCodePage(c.refused, bytes),
              std::string("holds '") + c.refused + "', which code page " + CodePageName(c.page) + " does not have");
  }
  SetBoardCodePage(CodePage::k865);
}

}  // namespace
