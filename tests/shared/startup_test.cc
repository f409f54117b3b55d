// Start-up checks and the memory guard.
#include "shared/startup.h"

#include <gtest/gtest.h>

#include "shared/console.h"
#include "shared/program_exit.h"

namespace {

struct Captured {
  std::string text;
  Captured() { SetConsoleCaptureForTests(&text); }
  ~Captured() { SetConsoleCaptureForTests(nullptr); }
};

TEST(CheckSystem, PassesWhereTheSharingLocksWork) {
  Captured console;
  EXPECT_NO_THROW(CheckSystem());
  EXPECT_EQ(console.text, "");
}

TEST(EnsureHeap, ExactLimitPassesOneByteMoreStops) {
  Captured console;
  SetHeapLimitForTests(1000);
  EXPECT_NO_THROW(EnsureHeap("QZ-VESKA.Cfg", 1000));
  EXPECT_NO_THROW(EnsureHeap("QZ-VESKA.Cfg", -5));
  try {
    EnsureHeap("QZ-VESKA.Cfg", 1001);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 203);
  }
  SetHeapLimitForTests(-1);
  EXPECT_EQ(console.text, "\n\nOut of memory @QZ-VESKA.Cfg\n");
}

}  // namespace
