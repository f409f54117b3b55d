// Generated boards of a few thousand records, chains mixed across the
// directories: every way through the directory loop gives the FILELIST,
// console and renditions of the one-thread run, in each layout and order.
#include <filesystem>
#include <map>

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

// Every file of the renditions of a run below folder, by its name there.
std::map<std::string, std::string> RenditionFiles(const TempDir& dir, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path(folder)))
    if (entry.is_regular_file()) {
      const std::string name = std::filesystem::relative(entry.path(), dir.Path(folder)).string();
      files[name] = dir.Read(folder + "/" + name);
    }
  return files;
}

class RunWaysTest : public RunFixture {
 protected:
  // The run with every rendition beside the FILELIST, into out/.
  RunResult RunWithRenditions() {
    const std::string out = dir_.Path("out");
    std::filesystem::create_directories(out);
    return Run({"--html",         out + "/web",
                "--html-page",    "50",
                "--json",         out + "/files.json",
                "--utf8",         out + "/filelist.txt",
                "--new-list",     out + "/NEWFILES.TXT",
                "--new-days",     "4000",
                "--zip",          out + "/FILELIST.ZIP",
                "--atom",         out + "/new.xml",
                "--atom-entries", "1000",
                "--site-url",     "https://bbs.example.org/files/",
                "VESKA.CFG"});
  }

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
    std::map<std::string, std::string> expectedRenditions;
    for (const LoopWay& way : kLoopWays) {
      SCOPED_TRACE(std::string(way.name) + ", " + sets.front() + (sets.size() > 1 ? " ..." : ""));
      const UseLoopWay using_(way);
      const RunResult run = Run();
      ASSERT_EQ(run.exitCode, 0) << run.console;
      const std::string filelist = Filelist();
      ASSERT_EQ(RunWithRenditions().exitCode, 0);
      EXPECT_TRUE(Filelist() == filelist)
          << "the renditions changed the FILELIST: " << FirstDifference(filelist, Filelist());
      const std::map<std::string, std::string> renditions = RenditionFiles(dir_, "out");
      if (expectedFilelist.empty()) {
        expectedFilelist = filelist;
        expectedConsole = run.console;
        expectedRenditions = renditions;
        ASSERT_GT(ListedNames(expectedFilelist).size(), static_cast<size_t>(records / 2));
        ASSERT_GT(renditions.size(), 4u);
        for (const char* name : {"FILELIST.ZIP", "new.xml", "web/new.atom", "NEWFILES.TXT", "files.json"})
          EXPECT_EQ(renditions.count(name), 1u) << name;
        EXPECT_GT(renditions.at("new.xml").size(), 10000u) << "the feed holds entries";
        continue;
      }
      EXPECT_TRUE(expectedFilelist == filelist) << FirstDifference(expectedFilelist, filelist);
      EXPECT_EQ(expectedConsole, run.console);
      for (const auto& [name, bytes] : expectedRenditions)
        EXPECT_TRUE(renditions.count(name) != 0 && renditions.at(name) == bytes) << name << " differs";
      EXPECT_EQ(expectedRenditions.size(), renditions.size());
    }
  }
}

}  // namespace
