// The key table of Get_Key and the reader's handling of keys, mouse events
// and hooks, on the scripted key source.
#include <gtest/gtest.h>

#include <vector>

#include "shared/clock.h"
#include "textui/keys.h"
#include "textui/screen.h"

namespace {

// Records the pauses the key reader asks for instead of sleeping through them. The list is static
// and outlives each test object, so SetUp has to empty it.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Text_Mode_For_Tests();
    sleeps.clear();
    SetSleepForTests([](uint32_t ms) { sleeps.push_back(ms); });
  }
  void TearDown() override { SetSleepForTests({}); }
  static std::vector<uint32_t> sleeps;
};
std::vector<uint32_t> Keys::sleeps;

// Every range boundary of the table: scan code, code (0 = swallowed).
TEST(KeyTable, ScanCodesMapToTheirCodes) {
  // The mapped rows follow two offsets: scan codes up to 127 gain 128 (67 gives 195), those from
  // 128 on gain 6 (128 gives 134), because 128 + 128 no longer fits in a byte.
  const int table[][2] = {
      {0, 0},     {1, 0},     {3, 0},     {14, 0},    {15, 143},  {16, 144}, {25, 153}, {26, 0},   {29, 0},
      {30, 158},  {38, 166},  {39, 0},    {43, 0},    {44, 172},  {50, 178}, {51, 0},   {58, 0},   {59, 187},
      {67, 195},  {68, 196},  {69, 0},    {70, 0},    {71, 199},  {72, 200}, {73, 201}, {74, 0},   {75, 203},
      {76, 0},    {77, 205},  {78, 0},    {79, 207},  {80, 208},  {81, 209}, {82, 210}, {83, 211}, {115, 243},
      {116, 244}, {127, 255}, {128, 134}, {129, 135}, {140, 146}, {141, 0},  {160, 0},  {255, 0},
  };
  for (const auto& row : table) {
    uint8_t code = 0;
    const bool mapped = Map_Scan_Code(static_cast<uint8_t>(row[0]), code);
    EXPECT_EQ(mapped, row[1] != 0) << "scan " << row[0];
    // The code is compared only for mapped keys; the table says nothing about its value after a
    // refusal.
    if (mapped) {
      EXPECT_EQ(code, row[1]) << "scan " << row[0];
    }
  }
}

TEST_F(Keys, CodesAndExtendedKey) {
  struct Case {
    bool extended_key;
    uint8_t input;
    uint8_t code;
    bool extended;
  };
  const Case cases[] = {
      {false, 'a', 'a', false}, {false, 13, 13, false}, {false, 27, 27, false},
      {false, 129, 129, false},  // u-umlaut: the code of mouse down, but typed
      {false, 143, 143, false},  // A-ring
      {true, 15, 143, true},     // Shift-Tab
      {true, 128, 134, true},    // Alt-9
      {true, 67, 195, true},    {true, 68, 196, true},  {true, 115, 243, true},
  };
  for (const Case& c : cases) {
    if (c.extended_key)
      Script_Scan(c.input);
    else
      Script_Char(c.input);
    EXPECT_EQ(Get_Key(), c.code) << int(c.input);
    // Only this flag tells some keys apart: typed 143 and Shift-Tab return the same code. It
    // describes the last key read, so it is checked after Get_Key.
    EXPECT_EQ(Extended_Key, c.extended) << int(c.input);
  }
}

TEST_F(Keys, UnmappedExtendedKeysAreSwallowed) {
  Script_Scan(3);    // Ctrl-2
  Script_Scan(141);  // Ctrl-Up
  Script_Char('x');
  // One call passes over both unmapped keys and returns the first one that has a code.
  EXPECT_EQ(Get_Key(), 'x');
  EXPECT_FALSE(Extended_Key);
  EXPECT_EQ(Script_Remaining(), 0u);
}

TEST_F(Keys, AnEmptyScriptEndsTheTestInsteadOfWaiting) {
  EXPECT_THROW(Get_Key(), KeyScriptExhausted);
  // The swallowed key does not count as an answer: the same call reads on, finds the script empty
  // and throws.
  Script_Scan(3);
  EXPECT_THROW(Get_Key(), KeyScriptExhausted);
  EXPECT_THROW(Wait_Key_Pressed(), KeyScriptExhausted);
}

TEST_F(Keys, MouseButtonsAndWheel) {
  Script_Mouse_Present(true);
  struct Case {
    uint8_t buttons;
    int8_t wheel;
    uint8_t code;
  };
  // Each event is read before the next is queued, so no press here can be taken for a repeat of
  // the one before.
  for (const Case& c :
       {Case{Mouse_Left_Button, 0, 133}, Case{Mouse_Right_Button, 0, 132}, Case{0, -1, 128}, Case{0, 1, 129}}) {
    Script_Mouse(c.buttons, c.wheel);
    EXPECT_EQ(Get_Key(), c.code);
    EXPECT_TRUE(Extended_Key);
  }
}

TEST_F(Keys, AButtonPausesThenDropsItsRepeatsAndKeepsTheNextKey) {
  Script_Mouse_Present(true);
  Script_Mouse(Mouse_Left_Button);
  Script_Mouse(Mouse_Left_Button);
  Script_Char('k');
  EXPECT_EQ(Get_Key(), 133);
  // Exactly one pause of 200 ms, although two presses were queued. The braces make a list holding
  // the value 200, not 200 elements.
  EXPECT_EQ(sleeps, std::vector<uint32_t>{200});
  EXPECT_EQ(Get_Key(), 'k');
  EXPECT_FALSE(Extended_Key);
}

TEST_F(Keys, AMovementReplacesAButtonOfTheSamePass) {
  Script_Mouse_Present(true);
  Script_Mouse(Mouse_Left_Button, 1);
  EXPECT_EQ(Get_Key(), 129);
  EXPECT_TRUE(Extended_Key);
  EXPECT_EQ(sleeps, std::vector<uint32_t>{200});  // the button's pause still comes first
}

TEST_F(Keys, BothButtonsGiveNothing) {
  Script_Mouse_Present(true);
  // With both bits set the event yields no code, and the same Get_Key call goes on to the typed
  // key.
  Script_Mouse(Mouse_Left_Button | Mouse_Right_Button);
  Script_Char('z');
  EXPECT_EQ(Get_Key(), 'z');
}

TEST_F(Keys, WithoutAMouseOnlyKeysCount) {
  // No mouse has been announced, so this press is passed over without the pause that a button
  // otherwise causes.
  Script_Mouse(Mouse_Left_Button);
  Script_Mouse(0, -1);
  Script_Char('q');
  EXPECT_EQ(Get_Key(), 'q');
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(Keys, HooksSeeTheWaitAndTheCode) {
  // Static, so that the lambda can count without a capture; it therefore needs the reset on the
  // next line.
  static int idles;
  idles = 0;
  Idle_Hook = [] { ++idles; };
  Key_Filter_Hook = [](uint8_t& key) {
    if (key == 'a') key = 'b';
  };
  Script_Char('a');
  EXPECT_EQ(Get_Key(), 'b');
  // Only a lower bound: how often the reader idles before it finds the key is not part of the
  // test.
  EXPECT_GE(idles, 1);
  Init_Keyboard();  // back to hooks that do nothing
  Script_Char('a');
  EXPECT_EQ(Get_Key(), 'a');
}

TEST_F(Keys, WaitKeyPressedLeavesTheKeyUnread) {
  EXPECT_FALSE(Key_Pressed());
  Script_Scan(59);
  EXPECT_TRUE(Key_Pressed());
  Wait_Key_Pressed();
  // Neither Key_Pressed nor Wait_Key_Pressed takes the key off the queue; only the Get_Key below
  // does.
  EXPECT_TRUE(Key_Pressed());
  EXPECT_EQ(Get_Key(), 187);
  EXPECT_FALSE(Key_Pressed());
}

}  // namespace
