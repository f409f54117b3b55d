// Generated boards of a few thousand records, chains mixed across the
// directories: every way through the directory loop gives the FILELIST and
// console of the one-thread run, in each layout and order.
#include "run_fixture.h"

namespace {

// The first line where two FILELISTs differ, both forms readable.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitCrLf(expected), b = SplitCrLf(actual);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y)
      return "line " + std::to_string(i + 1) + "\n  one thread: " + ReadableCp437(x) +
             "\n  this way:   " + ReadableCp437(y);
  }
  return "same lines";
}

class RunWaysTest : public RunFixture {
 protected:
  // Each board in each setting, listed every way, against its one-thread run.
  void ExpectAlikeEveryWay(int records, int dirs, const std::vector<std::vector<std::string>>& settings);
};

TEST_F(RunWaysTest, GeneratedBoardsAreListedAlikeEveryWay) {
  ExpectAlikeEveryWay(4000, 24,
                      {{"Sorted=no"},
                       {"Sorted=yes"},
                       {"Sorted=yes", "ExtendedAscii=yes", "IncludePrivate=yes"},
                       {"Sorted=no", "ExtendedAscii=yes", "DirOrder=F"}});
}

// Written as read, one directory of this size takes several blocks of
// records and several batches of sorted lines.
TEST_F(RunWaysTest, OneLargeDirectoryIsListedAlikeEveryWay) {
  ExpectAlikeEveryWay(15000, 1, {{"Sorted=no"}, {"Sorted=yes", "IncludePrivate=yes"}});
}

void RunWaysTest::ExpectAlikeEveryWay(int records, int dirs, const std::vector<std::vector<std::string>>& settings) {
  int seed = 1;
  for (const auto& sets : settings) {
    MakeGeneratedBoard(records, dirs, seed++, sets);
    std::string expectedFilelist, expectedConsole;
    for (const LoopWay& way : kLoopWays) {
      SCOPED_TRACE(std::string(way.name) + ", " + sets.front() + (sets.size() > 1 ? " ..." : ""));
      const UseLoopWay using_(way);
      const RunResult run = Run();
      ASSERT_EQ(run.exitCode, 0) << run.console;
      if (expectedFilelist.empty()) {
        expectedFilelist = Filelist();
        expectedConsole = run.console;
        ASSERT_GT(ListedNames(expectedFilelist).size(), static_cast<size_t>(records / 2));
        continue;
      }
      EXPECT_TRUE(expectedFilelist == Filelist()) << FirstDifference(expectedFilelist, Filelist());
      EXPECT_EQ(expectedConsole, run.console);
    }
  }
}

}  // namespace
