// Start-up checks and the memory guard.
#include "shared/startup.h"

#include <gtest/gtest.h>

#include "shared/console.h"
#include "shared/program_exit.h"
#include "support/console_capture.h"

namespace {

TEST(CheckSystem, PassesWhereTheSharingLocksWork) {
  ConsoleCapture console;
  EXPECT_NO_THROW(CheckSystem());
  EXPECT_EQ(console.text, "");
}

TEST(CheckSystem, FirstFailedCheckInOrder) {
  const char* dos = "This program requires DOS 3.20 or higher.";
  const char* cpu = "This program requires at least a 80286 CPU.";
  const char* share = "This program requires SHARE.EXE to be installed.";
  // The version reads as major times 100 plus minor, so 320 is DOS 3.20. Two rows fail more than
  // one check and so fix the order: {300, true, false} must name DOS before SHARE, and {320,
  // false, false} the CPU before SHARE.
  struct Case {
    unsigned version;
    bool cpuOk, shareOk;
    const char* line;
  } cases[] = {
      {310, true, true, dos},  {320, true, true, nullptr}, {1000, true, true, nullptr},
      {300, true, false, dos}, {320, false, false, cpu},   {330, true, false, share},
  };
  for (const Case& c : cases) EXPECT_STREQ(StartupFailure(c.version, c.cpuOk, c.shareOk), c.line) << c.version;
}

TEST(EnsureHeap, ExactLimitPassesOneByteMoreStops) {
  ConsoleCapture console;
  SetHeapLimitForTests(1000);
  EXPECT_NO_THROW(EnsureHeap("QZ-VESKA.Cfg", 1000));
  // A negative size passes too, and the passing calls write nothing: the text checked at the end
  // holds the one message of the 1001 request.
  EXPECT_NO_THROW(EnsureHeap("QZ-VESKA.Cfg", -5));
  try {
    EnsureHeap("QZ-VESKA.Cfg", 1001);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 203);
  }
  // The limit is not tied to this test's scope, so it has to be put back before another test asks
  // for memory.
  SetHeapLimitForTests(-1);
  EXPECT_EQ(console.text, "\n\nOut of memory @QZ-VESKA.Cfg\n");
}

// A block whose allocation fails although the guard let it through.
struct UnobtainableBlock {
  // The exception comes out of constructing the block, so the bad_alloc path is reached without
  // using up real memory.
  UnobtainableBlock() { throw std::bad_alloc(); }
};

TEST(GuardedBlock, FailedAllocationReportsLikeTheGuard) {
  ConsoleCapture console;
  try {
    GuardedBlock<UnobtainableBlock>("QZ-CFG.DirNames", 16);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, 203);
  }
  EXPECT_EQ(console.text, "\n\nOut of memory @QZ-CFG.DirNames\n");
}

}  // namespace
