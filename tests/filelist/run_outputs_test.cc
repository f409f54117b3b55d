// The outputs beside the FILELIST in whole runs: the web set with a
// directory the order names twice, other outputs' files inside the web
// folder, a web folder that cannot be used, --check of every output and
// the --summary figures of the listed lines.
#include <filesystem>
#include <regex>

#include "run_fixture.h"
#include "shared/cause_line.h"

namespace {

// The figures expected below follow from these two files: 2 KB with 3 downloads in directory 0,
// and 1 KB with 1 download in directory 1.
const char kSettings[] = R"(
bbs-name "Outputs BBS"
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries no
cfg Sorted no
dir 0 Zero
dir 1 One
file 0 R0.ZIP size=2048 dl=3
file 1 R1.ZIP size=1024 dl=1
)";

// Run captures only the console, so the error text and the number of warnings are kept beside its
// result.
struct Outcome {
  RunResult run;
  std::string err;  // standard error
  int warnings = 0;
};

class RunOutputsTest : public RunFixture {
 protected:
  // Adds the configuration file as the last argument, so callers give options only.
  Outcome RunWith(std::vector<std::string> args) {
    args.push_back("VESKA.CFG");
    Outcome outcome;
    testing::internal::CaptureStderr();
    outcome.run = Run(args);
    outcome.err = testing::internal::GetCapturedStderr();
    // Read right after the run: the count is that of the latest run, as the repeated runs below
    // expect the same number each time.
    outcome.warnings = WarningsReported();
    return outcome;
  }
  std::string Web() const { return dir_.Path("web"); }
  // The names in a folder, in order.
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // The order of a directory_iterator is unspecified; sorting makes the lists comparable and
    // puts the names with a leading dot first.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Counts matches that do not overlap. The text sought must not be empty, or the search would
  // stay at one place and not end.
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  }
};

TEST_F(RunOutputsTest, ADirectoryNamedTwiceHasItsPagesOnce) {
  // Position 1 of MBBS's order left 0: directory 0 is visited twice.
  MakeBoard(std::string(kSettings) + "file 0 C0.ZIP chain\nhighest-dir 1\nmbbs-raw 8312 00\n");
  // With one entry to a page, the two files of directory 0 need two pages, so the test also sees
  // whether a second visit adds rows or pages.
  const Outcome out = RunWith({"--html", Web(), "--html-page", "1"});
  ASSERT_EQ(out.run.exitCode, 0) << out.err;
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(Count(Filelist(), "R0.ZIP"), 2) << "the FILELIST lists it twice";
  // Directory 1 is not visited, so it has no page here.
  EXPECT_EQ(Entries(Web()), (std::vector<std::string>{".qz-manifest", ".qz-run", "dir-000-2.html", "dir-000.html",
                                                      "index.html", "new.html", "search-1.js", "search.html"}));
  EXPECT_EQ(Count(dir_.Read("web/dir-000.html") + dir_.Read("web/dir-000-2.html"), "<tr id=\"f-"), 2);
  EXPECT_NE(dir_.Read("web/dir-000-2.html").find("<strong class=\"current\">2</strong>"), std::string::npos);
  EXPECT_EQ(Count(dir_.Read("web/search-1.js"), "\"R0.ZIP\""), 1) << "the search finds it once";
  // The index follows the order of the visits and so has the link twice, though both lead to the
  // same page.
  EXPECT_EQ(Count(dir_.Read("web/index.html"), "<a href=\"dir-000.html\">Zero</a>"), 2);
}

TEST_F(RunOutputsTest, SummaryFiguresAreThoseOfTheListedLines) {
  // Directory 0's range holds a record of directory 1, which is left out:
  // the FILELIST lists it under Zero, whose header does not count it.
  MakeBoard(std::string(kSettings) + "file 0 OTHER.ZIP dirnum=1 size=10240 dl=5\ncfg DirExcluded 1\n");
  const Outcome out = RunWith({"--summary"});
  ASSERT_EQ(out.run.exitCode, 0);
  EXPECT_EQ(Count(Filelist(), "OTHER.ZIP"), 1);
  // R0.ZIP and OTHER.ZIP make 2048 + 10240 bytes = 12 KB and 3 + 5 = 8 downloads; R1.ZIP is left
  // out with its directory. The pattern must match the whole console text, so the summary has to
  // be its last line. [\s\S] is used because a dot does not match a line end.
  const std::regex last("[\\s\\S]*\nqz-veska: files=2 directories=1 kbytes=12 downloads=8 bytes=" +
                        std::to_string(Filelist().size()) + " seconds=[0-9.]+\n");
  EXPECT_TRUE(std::regex_match(out.run.console, last)) << out.run.console;
}

TEST_F(RunOutputsTest, OutputsInsideTheWebFolderArePartOfItsSet) {
  MakeBoard(kSettings);
  // Three kinds of place: a free name directly in the folder is accepted, a subfolder is refused,
  // and so is the name of a page of the set.
  const std::vector<std::string> args = {"--html",     Web(),
                                         "--json",     Web() + "/files.json",
                                         "--utf8",     Web() + "/sub/list.txt",
                                         "--new-list", Web() + "/index.html"};
  // The second run finds files.json in the folder. It is named in the manifest of the first run,
  // so it does not count as a foreign file that would block the set.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run == 1 ? "a new folder" : "over the old set");
    const Outcome out = RunWith(args);
    ASSERT_EQ(out.run.exitCode, 0) << out.err;
    // One warning for each refused output; the run itself still succeeds.
    EXPECT_EQ(out.warnings, 2) << out.err;
    EXPECT_NE(out.err.find("qz-veska: UTF-8 text " + Web() +
                           "/sub/list.txt not written: it lies in a subfolder of "
                           "the web folder " +
                           Web() + "\n"),
              std::string::npos)
        << out.err;
    EXPECT_NE(out.err.find("qz-veska: new-files list " + Web() +
                           "/index.html not written: it is named like one of "
                           "the web pages in " +
                           Web() + "\n"),
              std::string::npos)
        << out.err;
    EXPECT_NE(dir_.Read("web/files.json").find("\"R0.ZIP\""), std::string::npos);
    EXPECT_NE(dir_.Read("web/.qz-manifest").find("files.json\n"), std::string::npos);
    EXPECT_EQ(Entries(dir_.path), (std::vector<std::string>{"board", "web"})) << "nothing left beside the folder";
  }
  EXPECT_FALSE(std::filesystem::exists(Web() + "/sub/list.txt"));
}

TEST_F(RunOutputsTest, AWebFolderThatCannotBeUsedIsAWarning) {
  MakeBoard(kSettings);
  std::filesystem::create_directories(Web());
  // A file no manifest names: it makes the program refuse the whole folder instead of writing
  // around it.
  dir_.Write("web/notes.txt", "mine");
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "--strict" : "without --strict");
    std::vector<std::string> args = {"--html", Web(), "--json", dir_.Path("files.json")};
    if (strict) args.insert(args.begin(), "--strict");
    const Outcome out = RunWith(args);
    // --strict changes only the exit code; the message and the files written are the same in both
    // passes.
    EXPECT_EQ(out.run.exitCode, strict ? 3 : 0);
    EXPECT_EQ(out.err, "qz-veska: cannot write the web pages into " + Web() + ": " + Web() +
                           " holds notes.txt, which no earlier run wrote there; nothing is written\n");
    EXPECT_NE(Filelist().find("R0.ZIP"), std::string::npos);
    // Outputs outside the refused folder are still written.
    EXPECT_NE(dir_.Read("files.json").find("R0.ZIP"), std::string::npos);
    EXPECT_EQ(Entries(Web()), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(Entries(dir_.path), (std::vector<std::string>{"board", "files.json", "web"}));
  }
  // --check finds the same obstacle beforehand and counts it as a warning.
  const Outcome check = RunWith({"--check", "--html", Web()});
  EXPECT_EQ(check.run.exitCode, 0);
  EXPECT_EQ(check.warnings, 1);
  EXPECT_NE(check.err.find(" holds notes.txt, which no earlier run wrote there"), std::string::npos) << check.err;
  EXPECT_EQ(Entries(Web()), std::vector<std::string>{"notes.txt"});
}

TEST_F(RunOutputsTest, CheckShowsWhereEveryOutputGoes) {
  MakeBoard(kSettings);
  const Outcome out =
      RunWith({"--check", "--html", Web(), "--json", dir_.Path("f.json"), "--utf8", dir_.Path("no/such/u.txt"),
               "--new-list", dir_.Path("new.txt"), "--zip", dir_.Path("F.ZIP"), "--atom", dir_.Path("new.xml")});
  EXPECT_EQ(out.run.exitCode, 0) << out.err;
  const std::string where = dir_.Path("");
  // Each line has the target as given and, in brackets, the path it stands for; the two differ
  // only for the FILELIST with its drive letter. The lines are sought as one unbroken string,
  // which fixes their order and leaves no place among them for the UTF-8 text, whose folder does
  // not exist.
  EXPECT_NE(out.run.console.find("FILELIST goes to     : C:\\BBS\\FILELIST.TXT (" + BoardPath("BBS/FILELIST.TXT") +
                                 ")\nJSON goes to         : " + dir_.Path("f.json") + " (" + dir_.Path("f.json") +
                                 ")\nNew files go to      : " + dir_.Path("new.txt") + " (" + dir_.Path("new.txt") +
                                 ")\nZIP archive goes to  : " + dir_.Path("F.ZIP") + " (" + dir_.Path("F.ZIP") +
                                 ")\nAtom feed goes to    : " + dir_.Path("new.xml") + " (" + dir_.Path("new.xml") +
                                 ")\nWeb pages go to      : " + Web() + "\n"),
            std::string::npos)
      << out.run.console;
  EXPECT_EQ(out.warnings, 1);
  EXPECT_NE(out.err.find("qz-veska: cannot create UTF-8 text file " + dir_.Path("no/such/u.txt")), std::string::npos)
      << out.err;
  // The paths were only tried out: after --check neither the web folder nor these files may exist.
  EXPECT_FALSE(std::filesystem::exists(Web()));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("f.json")));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("F.ZIP")));
}

// The feed in the web set: new.atom beside the pages, named in every page's
// head; a feed target in the web folder under that name is the set's feed
// itself, under another name it is a file of the set beside it.
TEST_F(RunOutputsTest, TheFeedIsPartOfTheWebSet) {
  MakeBoard(kSettings);
  const std::string feedLink = "<link rel=\"alternate\" type=\"application/atom+xml\"";
  // The cases share one web folder and run in this order. The file files.atom comes last, as it
  // would otherwise still have to be cleared from the set of a later case.
  const struct {
    std::string atom;
    std::vector<std::string> entries;
  } cases[] = {
      {dir_.Path("feed.xml"),
       {".qz-manifest", ".qz-run", "dir-000.html", "dir-001.html", "index.html", "new.atom", "new.html", "search-1.js",
        "search.html"}},
      {Web() + "/new.atom",
       {".qz-manifest", ".qz-run", "dir-000.html", "dir-001.html", "index.html", "new.atom", "new.html", "search-1.js",
        "search.html"}},
      {Web() + "/files.atom",
       {".qz-manifest", ".qz-run", "dir-000.html", "dir-001.html", "files.atom", "index.html", "new.atom", "new.html",
        "search-1.js", "search.html"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atom);
    // 36500 days reach back about a century, so both files of the board are in the feed and give
    // its two entries.
    const Outcome out = RunWith({"--html", Web(), "--atom", c.atom, "--new-days", "36500"});
    ASSERT_EQ(out.run.exitCode, 0) << out.err;
    EXPECT_EQ(out.warnings, 0) << out.err;
    EXPECT_EQ(Entries(Web()), c.entries);
    const std::string feed = dir_.Read("web/new.atom");
    EXPECT_EQ(Count(feed, "<entry>"), 2);
    // Cuts the temporary folder and the slash after it off the path, as Read takes a path below
    // that folder. For a target outside the set or under another name this proves an equal copy;
    // for new.atom it reads the same file again.
    EXPECT_EQ(dir_.Read(c.atom.substr(dir_.path.size() + 1)), feed);
    for (const char* page : {"index.html", "dir-000.html", "dir-001.html", "new.html", "search.html"})
      EXPECT_EQ(Count(dir_.Read(std::string("web/") + page), feedLink), 1) << page;
    EXPECT_EQ(Count(dir_.Read("web/index.html"), "<li><a href=\"new.atom\">"), 1) << "the index links the feed";
  }
  // Runs over the folder the last case left, so the index must be written anew without the link.
  ASSERT_EQ(RunWith({"--html", Web()}).run.exitCode, 0);
  EXPECT_EQ(Count(dir_.Read("web/index.html"), feedLink), 0) << "no feed, no link";
}

}  // namespace
