// Generated boards of a few thousand records, chains mixed across the
// directories: every way through the directory loop gives the FILELIST and
// console of the one-thread run, in each layout and order.
#include "run_fixture.h"

namespace {

class RunWaysTest : public RunFixture {};

// The first line where two FILELISTs differ, both forms readable.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitCrLf(expected), b = SplitCrLf(actual);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y) return "line " + std::to_string(i + 1) + "\n  one thread: " + ReadableCp437(x) + "\n  this way:   " + ReadableCp437(y);
  }
  return "same lines";
}

TEST_F(RunWaysTest, GeneratedBoardsAreListedAlikeEveryWay) {
  const std::vector<std::vector<std::string>> settings = {
      {"Sorted=no"},
      {"Sorted=yes"},
      {"Sorted=yes", "ExtendedAscii=yes", "IncludePrivate=yes"},
      {"Sorted=no", "ExtendedAscii=yes", "DirOrder=F"},
  };
  int seed = 1;
  for (const auto& sets : settings) {
    MakeGeneratedBoard(4000, 24, seed++, sets);
    std::string expectedFilelist, expectedConsole;
    for (const LoopWay& way : kLoopWays) {
      SCOPED_TRACE(std::string(way.name) + ", " + sets.front() + (sets.size() > 1 ? " ..." : ""));
      const UseLoopWay using_(way);
      const RunResult run = Run();
      ASSERT_EQ(run.exitCode, 0) << run.console;
      if (expectedFilelist.empty()) {
        expectedFilelist = Filelist();
        expectedConsole = run.console;
        ASSERT_GT(ListedNames(expectedFilelist).size(), 2000u);
        continue;
      }
      EXPECT_TRUE(expectedFilelist == Filelist()) << FirstDifference(expectedFilelist, Filelist());
      EXPECT_EQ(expectedConsole, run.console);
    }
  }
}

}  // namespace
