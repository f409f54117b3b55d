// The web catalogue written by the writer into a folder of its own: pages
// split at the page size with their links, valid HTML (tidy), hostile board
// texts shown as text, and the folder replaced as a whole, by manifest; the
// new set takes no more from the old folder than its owner may give, and
// what killed runs left beside it is removed while anything else is kept.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "filelist/outputs/web/folder_swap.h"
#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/html_writer.h"
#include "filelist/work/work_pool.h"
#include "shared/cause_line.h"
#include "shared/dospath.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// A folder that cannot be opened gives an empty list, the same as an empty folder. Names that
// start with a dot are kept, so the manifest shows up in the comparisons.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = readdir(dir))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(dir);
  // readdir gives no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The board name, the second logo line and one directory name hold characters that HTML must
// escape. Directories 2 and 0 get pages in WriteSet, while directory 3 appears in the summary
// only.
RunFacts Facts() {
  RunFacts facts;
  facts.bbsName = "The <Test> Board";
  facts.created = {1995, 12, 21, 9, 5, 0};
  facts.logoLines = {"\xC9\xCD\xCD\xBB Welcome", "<b>not bold</b>"};
  facts.highestDir = 3;
  facts.totals = {12, 3000, 99};
  facts.summary = {{2, "UTILITIES", {5, 2000, 50}}, {0, "GAMES & FUN", {1, 10, 0}}, {3, "EMPTY", {2, 1, 1}}};
  return facts;
}

ListedFile File(int i, const std::string& description = "A file") {
  // A deque leaves its strings in place as it grows, so text given to earlier files is not moved
  // by later calls. A vector could move it.
  static std::deque<std::string> texts;  // the files' names and descriptions live on
  ListedFile f;
  f.name = texts.emplace_back("FILE" + std::to_string(i) + ".ZIP");
  f.description = texts.emplace_back(description);
  f.date = {1995, 3, 5};
  f.size = 1000 * i;
  f.downloads = 12345;
  // Odd numbers are private and number 2 is new, so a page with files 1 and 2 shows both marks.
  f.privateFile = i % 2 == 1;
  f.isNew = i == 2;
  return f;
}

// One file's row, rendered as the web row renders a record: its anchor's
// end, and its search entry and newest-files line beside it.
void HtmlAddFile(HtmlWriter& html, const ListedFile& file) {
  Rendered row;
  AppendRenderedRow(row, file, file.isNew);
  HtmlAddRows(html, row);
}

// Writes directory 2 with `files` files and directory 0 with one into folder.
bool WriteSet(const std::string& folder, int files, int64_t pageSize, std::string& reason,
              const std::string& description = "A file") {
  HtmlWriter html;
  // A target refused at the start stops here, with the reason filled in by BeginHtml. A failure
  // later on is read from html.reason after FinishHtml.
  if (!BeginHtml(html, folder, pageSize, reason)) return false;
  SetHtmlFacts(html, Facts());
  HtmlBeginDirectory(html, Facts().summary[0]);
  for (int i = 1; i <= files; ++i) HtmlAddFile(html, File(i, description));
  HtmlEndDirectory(html);
  HtmlBeginDirectory(html, Facts().summary[1]);
  HtmlAddFile(html, File(1));
  HtmlEndDirectory(html);
  std::string warning;
  const bool ok = FinishHtml(html, warning);
  if (!ok) reason = html.reason;
  // Checked on success and on failure alike: no test here expects a warning.
  EXPECT_EQ(warning, "");
  return ok;
}

int RowCount(const std::string& page) {
  int rows = 0;
  for (size_t at = 0; (at = page.find("<tr id=\"f-", at)) != std::string::npos; ++at) ++rows;
  return rows;
}

// The rows' ids in the order of the page's rows.
std::vector<std::string> RowIds(const std::string& page) {
  std::vector<std::string> ids;
  for (size_t at = 0; (at = page.find("<tr id=\"", at)) != std::string::npos;) {
    at += 8;
    ids.push_back(page.substr(at, page.find('"', at) - at));
  }
  return ids;
}

// A name met again in a directory is numbered, across the pages too, and
// counts from the start in the next directory.
TEST(HtmlFolder, RowsCarryTheirAnchors) {
  TempDir dir;
  std::string reason;
  HtmlWriter html;
  ASSERT_TRUE(BeginHtml(html, dir.Path("web"), 2, reason)) << reason;
  SetHtmlFacts(html, Facts());
  for (const ListedDir& d : {Facts().summary[0], Facts().summary[1]}) {
    HtmlBeginDirectory(html, d);
    for (const char* name : {"A.ZIP", "A.ZIP", "MY FILE", "A.ZIP"}) {
      ListedFile f = File(1);
      f.name = name;
      HtmlAddFile(html, f);
    }
    HtmlEndDirectory(html);
  }
  std::string warning;
  ASSERT_TRUE(FinishHtml(html, warning)) << html.reason;
  for (const char* page : {"dir-002", "dir-000"}) {
    EXPECT_EQ(RowIds(dir.Read(std::string("web/") + page + ".html")),
              (std::vector<std::string>{"f-A.ZIP", "f-A.ZIP-2"}));
    EXPECT_EQ(RowIds(dir.Read(std::string("web/") + page + "-2.html")),
              (std::vector<std::string>{"f-MY_20FILE", "f-A.ZIP-3"}));
  }
}

TEST(HtmlFolder, PagesSplitAtThePageSizeAndLinkEachOther) {
  TempDir dir;
  std::string reason;
  ASSERT_TRUE(WriteSet(dir.Path("web"), 5, 2, reason)) << reason;
  EXPECT_EQ(Entries(dir.Path("web")),
            (std::vector<std::string>{".qz-manifest", ".qz-run", "dir-000.html", "dir-002-2.html", "dir-002-3.html",
                                      "dir-002.html", "index.html", "new.html", "search-1.js", "search.html"}));
  EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"web"});  // no folder left beside it
  const struct {
    const char* page;
    int rows;
    std::vector<std::string> links;
  } cases[] = {
      {"dir-002.html",
       2,
       {"href=\"dir-002-2.html\" rel=\"next\"", "<a href=\"dir-002-3.html\">3</a>",
        "<strong class=\"current\">1</strong>"}},
      {"dir-002-2.html",
       2,
       {"<a href=\"dir-002.html\">1</a>", "href=\"dir-002.html\" rel=\"prev\"",
        "href=\"dir-002-3.html\" rel=\"next\""}},
      {"dir-002-3.html",
       1,
       {"href=\"dir-002-2.html\" rel=\"prev\"", "<span class=\"off\">Next", "<strong class=\"current\">3</strong>"}},
      {"dir-000.html", 1, {}},
  };
  for (const auto& c : cases) {
    const std::string page = dir.Read(std::string("web/") + c.page);
    EXPECT_EQ(RowCount(page), c.rows) << c.page;
    EXPECT_NE(page.find("<a href=\"index.html\">Index</a>"), std::string::npos) << c.page;
    for (const std::string& link : c.links) EXPECT_NE(page.find(link), std::string::npos) << c.page << ": " << link;
  }
  // A directory of one page has no page numbers.
  EXPECT_EQ(dir.Read("web/dir-000.html").find("<nav class=\"pages\""), std::string::npos);
  const std::string index = dir.Read("web/index.html");
  EXPECT_NE(index.find("<a href=\"dir-002.html\">UTILITIES</a>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"dir-000.html\">GAMES &amp; FUN</a>"), std::string::npos);
  EXPECT_NE(index.find("<td>EMPTY</td>"), std::string::npos);  // in the summary, no page: no link
  EXPECT_NE(index.find("<time datetime=\"" + IsoDateTime(Facts().created) + "\">"), std::string::npos);
  EXPECT_NE(index.find("<pre class=\"logo\">╔══╗ Welcome\n&lt;b&gt;not bold&lt;/b&gt;\n</pre>"), std::string::npos);
  // The newest files link their rows; the search's index names them.
  EXPECT_NE(dir.Read("web/new.html").find("<a href=\"dir-002.html#f-FILE2.ZIP\">FILE2.ZIP</a>"), std::string::npos);
  EXPECT_NE(dir.Read("web/search-1.js").find("[\"FILE5.ZIP\",\"A file\",19950305,5000,12345]"), std::string::npos);
  const std::string first = dir.Read("web/dir-002.html");
  EXPECT_NE(first.find("<td data-bytes=\"2000\">2.0 KiB<td>12,345<td>"), std::string::npos);
  EXPECT_NE(first.find("FILE1.ZIP<span class=\"mark\">private</span>"), std::string::npos);
  EXPECT_NE(first.find("FILE2.ZIP<span class=\"mark\">new</span>"), std::string::npos);
  EXPECT_NE(first.find("<time datetime=\"1995-03-05\">1995-03-05</time>"), std::string::npos);
}

// Many pages: the later ones are opened again for their navigation.
TEST(HtmlFolder, EveryPageOfALongDirectoryHasItsNavigation) {
  TempDir dir;
  std::string reason;
  ASSERT_TRUE(WriteSet(dir.Path("web"), 150, 1, reason)) << reason;
  for (const int page : {1, 2, 64, 65, 66, 149, 150}) {
    const std::string text = dir.Read("web/" + DirPageName(2, page));
    EXPECT_EQ(RowCount(text), 1) << page;
    const std::string shown = "<strong class=\"current\">" + std::to_string(page) + "</strong>";
    const size_t top = text.find(shown);
    ASSERT_NE(top, std::string::npos) << page;
    EXPECT_NE(text.find(shown, top + 1), std::string::npos) << page << ": the navigation at the foot";
    EXPECT_EQ(text.find("<a href=\"dir-002-150.html\">150</a>") != std::string::npos, page != 150) << page;
  }
}

TEST(HtmlFolder, EveryPagePassesTidy) {
  if (system("command -v tidy >/dev/null 2>&1") != 0) GTEST_SKIP() << "tidy is not installed (apt-get install tidy)";
  TempDir dir;
  std::string reason;
  ASSERT_TRUE(WriteSet(dir.Path("web"), 3, 2, reason, "<script>alert(1)</script> \"><img src=x onerror=alert(1)>"))
      << reason;
  for (const std::string& page : Entries(dir.Path("web"))) {
    if (page.size() < 5 || page.substr(page.size() - 5) != ".html") continue;
    const std::string command = "tidy -e -q '" + dir.Path("web/" + page) + "' >" + dir.Path("tidy.txt") + " 2>&1";
    const int status = system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0) << page << ":\n" << dir.Read("tidy.txt");
  }
}

// The page is the last but one, so the next page has the largest number too. A page in the middle
// links both ways, which makes the navigation longest.
TEST(HtmlFolder, NavigationFitsItsSlotForTheLargestNumbers) {
  EXPECT_LE(DirPageNav(255, 2147483647, 2147483648).size(), kNavSlotBytes);
}

TEST(HtmlFolder, ANewSetReplacesTheOldOneByItsManifest) {
  for (const bool exchange : {true, false}) {
    SetNoExchangeForTests(!exchange);
    TempDir dir;
    std::string reason;
    ASSERT_TRUE(WriteSet(dir.Path("web"), 5, 2, reason)) << reason;
    // The old set's pages hold a link someone planted in place of one of
    // them: it is removed, its target left alone.
    const std::string victim = dir.Write("victim.txt", "keep me");
    ASSERT_EQ(unlink(dir.Path("web/dir-002-3.html").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), dir.Path("web/dir-002-3.html").c_str()), 0);
    ASSERT_EQ(chmod(dir.Path("web").c_str(), 0750), 0);
    ASSERT_TRUE(WriteSet(dir.Path("web"), 1, 2, reason)) << reason;
    EXPECT_EQ(Entries(dir.Path("web")),
              (std::vector<std::string>{".qz-manifest", ".qz-run", "dir-000.html", "dir-002.html", "index.html",
                                        "new.html", "search-1.js", "search.html"}))
        << (exchange ? "exchange" : "renamed aside");
    EXPECT_EQ(dir.Read("victim.txt"), "keep me");
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"victim.txt", "web"}));
    struct stat st {};
    ASSERT_EQ(stat(dir.Path("web").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);  // the old folder's mode
  }
  SetNoExchangeForTests(false);
}

// The pages' files and the search index's parts are written on threads
// of their own: a file that cannot be written fails the set all the same,
// and the old set stays. Files are limited to 32 KB: pages of one row stay
// below it, a part of 400 long entries does not, nor does a page of them.
TEST(HtmlFolder, AFileThatCannotBeWrittenFailsTheSet) {
  const struct {
    int64_t pageSize;
    const char* failed;
  } cases[] = {{1, "search-1.js cannot be written"}, {500, "dir-002.html cannot be written"}};
  for (const auto& c : cases) {
    TempDir dir;
    std::string reason;
    ASSERT_TRUE(WriteSet(dir.Path("web"), 1, 1, reason)) << reason;
    const std::string oldIndex = dir.Read("web/index.html");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 32 << 10;
    const sighandler_t oldSignal = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = WriteSet(dir.Path("web"), 400, c.pageSize, reason, std::string(150, 'd'));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(ok) << c.failed;
    EXPECT_NE(reason.find(c.failed), std::string::npos) << reason;
    EXPECT_EQ(dir.Read("web/index.html"), oldIndex) << c.failed;
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"web"}) << c.failed;  // nothing left beside it
  }
}

// A folder is replaced only if it is empty or its manifest names what it holds. One other file is
// enough to refuse it, and the reason then names that file.
TEST(HtmlFolder, AFolderHoldingOtherFilesIsNotTouched) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    bool manifest;
    bool ok;
  } cases[] = {
      {"empty folder", {}, false, true},
      {"a file no manifest names", {"notes.txt"}, false, false},
      {"a file beside the manifest's", {"index.html", "notes.txt"}, true, false},
      {"only the manifest's", {"index.html"}, true, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.Path("web").c_str(), 0755), 0);
    for (const std::string& f : c.files) dir.Write("web/" + f, "old");
    // The manifest lists index.html alone, so notes.txt beside it is a file it does not cover.
    if (c.manifest) dir.Write(std::string("web/") + kManifestName, "index.html\n");
    std::string reason;
    EXPECT_EQ(WriteSet(dir.Path("web"), 1, 2, reason), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_NE(reason.find("notes.txt"), std::string::npos) << c.name << ": " << reason;
      EXPECT_EQ(dir.Read("web/notes.txt"), "old");
    }
    // Holds for refusals too: no folder is left beside the target.
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"web"}) << c.name;
  }
}

// Three targets are refused: a plain file, a link to a folder and a path whose parent does not
// exist. The link is refused although it leads to a real, empty folder.
TEST(HtmlFolder, TargetsThatAreNoFolderAreRefused) {
  TempDir dir;
  std::string reason;
  dir.Write("file", "x");
  EXPECT_FALSE(WriteSet(dir.Path("file"), 1, 2, reason));
  ASSERT_EQ(mkdir(dir.Path("real").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.Path("real").c_str(), dir.Path("link").c_str()), 0);
  EXPECT_FALSE(WriteSet(dir.Path("link"), 1, 2, reason));
  EXPECT_NE(reason.find("not a folder"), std::string::npos) << reason;
  EXPECT_FALSE(WriteSet(dir.Path("missing/web"), 1, 2, reason));
  // Nothing was written through the link.
  EXPECT_EQ(Entries(dir.Path("real")), std::vector<std::string>{});
}

// The folder that holds the target is reached under the link rule: a link
// on its way is followed when it belongs to root or the running user, and
// refused (nothing written) when it belongs to anyone else.
TEST(HtmlFolder, TheTargetsFolderIsReachedUnderTheLinkRule) {
  TempDir dir;
  std::string reason;
  ASSERT_EQ(mkdir(dir.Path("real").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.Path("real").c_str(), dir.Path("own").c_str()), 0);
  ASSERT_EQ(symlink(dir.Path("real").c_str(), dir.Path("foreign").c_str()), 0);
  // lchown changes the link itself, not the folder it leads to. Giving a file to another user
  // needs root rights, so the test stops here without them.
  ASSERT_EQ(lchown(dir.Path("foreign").c_str(), 65534, 65534), 0);
  ASSERT_TRUE(WriteSet(dir.Path("own/web"), 1, 2, reason)) << reason;
  // The set arrives in the folder behind the link.
  EXPECT_NE(Entries(dir.Path("real/web")), std::vector<std::string>{});
  EXPECT_FALSE(WriteSet(dir.Path("foreign/web2"), 1, 2, reason));
  EXPECT_NE(reason.find("link owned by"), std::string::npos) << reason;
  // web2 is absent, so the refusal came before anything was created there.
  EXPECT_EQ(Entries(dir.Path("real")), std::vector<std::string>{"web"});
}

// Standard error's lines while it lives.
struct CauseCapture {
  std::string text;
  CauseCapture() { SetCauseCaptureForTests(&text); }
  ~CauseCapture() { SetCauseCaptureForTests(nullptr); }
};

std::string OwnerOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  char mode[8];
  snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
}

// Owner and group come from a folder of root or the running user only; the
// mode is at most the old one's, and never writable by group or others nor
// with a setuid, setgid or sticky bit, whatever the umask.
TEST(HtmlFolder, TheNewSetTakesNoMoreThanTheOldFolderGives) {
  if (geteuid() != 0) GTEST_SKIP() << "giving the old folder to other users needs root";
  const uid_t nobody = NobodyUid();
  const gid_t nogroup = NogroupGid();
  const std::string ng = std::to_string(nogroup);
  const struct {
    const char* name;
    bool old;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::string expected;
    std::string note;
  } cases[] = {
      {"root's 0750", true, 0, 0, 0750, "0:0 0750", ""},
      {"root's, the web server's group, 2775", true, 0, nogroup, 02775, "0:" + ng + " 0755", ""},
      {"root's 1777", true, 0, 0, 01777, "0:0 0755", ""},
      {"nobody's 0777", true, nobody, nogroup, 0777, "0:0 0755",
       " was owned by " + UserText(nobody) +
           ", not root or the running user: the new set is owned by root (uid 0), group root, mode 0755\n"},
      {"nobody's 0700", true, nobody, nogroup, 0700, "0:0 0700", "not root or the running user"},
      {"none, umask 0002", false, 0, 0, 0, "0:0 0755", ""},
  };
  const mode_t umaskBefore = umask(0002);
  for (const auto& c : cases) {
    TempDir dir;
    const std::string web = dir.Path("web");
    if (c.old) {
      ASSERT_EQ(mkdir(web.c_str(), 0700), 0);
      ASSERT_EQ(chown(web.c_str(), c.uid, c.gid), 0);
      ASSERT_EQ(chmod(web.c_str(), c.mode), 0);
    }
    CauseCapture causes;
    std::string reason;
    ASSERT_TRUE(WriteSet(web, 3, 2, reason)) << c.name << ": " << reason;
    EXPECT_EQ(OwnerOf(web), c.expected) << c.name;
    for (const std::string& page : Entries(web))
      EXPECT_EQ(OwnerOf(web + "/" + page), "0:0 0644") << c.name << ": " << page;
    if (c.note.empty())
      EXPECT_EQ(causes.text, "") << c.name;
    else
      EXPECT_NE(causes.text.find(c.note), std::string::npos) << c.name << ": " << causes.text;
  }
  umask(umaskBefore);
}

// A run killed while it writes: its folder beside the target, marked as its
// own, with the pages written so far, left as SIGKILL leaves it (the
// process ends without removing anything). Returns that folder's name.
std::string LeaveKilledRun(const TempDir& dir, const std::string& placed = "") {
  const std::vector<std::string> before = Entries(dir.path);
  const pid_t child = fork();
  if (child == 0) {
    auto* html = new HtmlWriter;  // never destroyed: nothing is cleaned up
    std::string reason;
    if (!BeginHtml(*html, dir.Path("web"), 2, reason)) _exit(1);
    if (!placed.empty()) {  // another output's file, made in the set by that output
      NoteSetFile(html->folder, placed);
      const int fd = openat(html->folder.stagingFd, placed.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || write(fd, "{}", 2) != 2) _exit(1);
      close(fd);
    }
    SetHtmlFacts(*html, Facts());
    HtmlBeginDirectory(*html, Facts().summary[0]);
    for (int i = 1; i <= 5; ++i) HtmlAddFile(*html, File(i));
    HtmlEndDirectory(*html);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  for (const std::string& name : Entries(dir.path))
    if (std::find(before.begin(), before.end(), name) == before.end()) return name;
  ADD_FAILURE() << "the killed run left no folder";
  return "";
}

// What is beside the web folder when the next run starts: removed when it
// is a killed run's folder (marked, unlocked, the running user's, holding
// only files a run writes), otherwise kept, untouched, and reported.
TEST(HtmlFolder, WhatKilledRunsLeftIsRemovedAndAnythingElseKept) {
  const bool root = geteuid() == 0;
  const struct {
    const char* name;
    // Makes the leftover and returns its name.
    std::string (*make)(const TempDir& dir);
    bool removed;
    std::string note;  // on standard error, after the leftover's path
  } cases[] = {
      {"a killed run's new set", [](const TempDir& dir) { return LeaveKilledRun(dir); }, true,
       ", left by a run that did not finish"},
      {"a killed run's new set holding another output's file",
       [](const TempDir& dir) { return LeaveKilledRun(dir, "files.json"); }, true,
       ", left by a run that did not finish"},
      {"an old set renamed aside, the run killed before it was removed",
       [](const TempDir& dir) {
         std::string reason;
         EXPECT_TRUE(WriteSet(dir.Path("web"), 3, 2, reason)) << reason;
         EXPECT_EQ(rename(dir.Path("web").c_str(), dir.Path(".web.qzold999-0").c_str()), 0);
         return std::string(".web.qzold999-0");
       },
       true, ", left by a run that did not finish"},
      {"a folder no run marked",
       [](const TempDir& dir) {
         dir.Write(".web.qzPlain/index.html", "mine");
         return std::string(".web.qzPlain");
       },
       false, ", though named as a run's own folder: no run marked it as its own (no .qz-run of the running user)"},
      {"a killed run's folder holding a file no run writes",
       [](const TempDir& dir) {
         const std::string name = LeaveKilledRun(dir);
         dir.Write(name + "/notes.txt", "keep me");
         return name;
       },
       false, ", though named as a run's own folder: it holds notes.txt, which no run writes"},
      {"a killed run's folder holding a link at a page's name",
       [](const TempDir& dir) {
         const std::string name = LeaveKilledRun(dir);
         EXPECT_EQ(symlink(dir.Write("victim.txt", "keep me").c_str(), dir.Path(name + "/dir-009.html").c_str()), 0);
         return name;
       },
       false, ", though named as a run's own folder: it holds dir-009.html, which is not a file of the running user"},
      {"a file with a run's folder's name",
       [](const TempDir& dir) {
         dir.Write(".web.qzFile", "keep me");
         return std::string(".web.qzFile");
       },
       false, ", though named as a run's own folder: it is not a folder"},
      {"a link to a killed run's folder elsewhere",
       [](const TempDir& dir) {
         EXPECT_EQ(mkdir(dir.Path("elsewhere").c_str(), 0755), 0);
         TempDir other;
         const std::string name = LeaveKilledRun(other);
         EXPECT_EQ(rename(other.Path(name).c_str(), dir.Path("elsewhere/run").c_str()), 0);
         EXPECT_EQ(symlink(dir.Path("elsewhere/run").c_str(), dir.Path(".web.qzLink").c_str()), 0);
         return std::string(".web.qzLink");
       },
       false, ", though named as a run's own folder: it is not a folder"},
      {"a killed run's folder given to another user",
       [](const TempDir& dir) {
         const std::string name = LeaveKilledRun(dir);
         GiveToNobody(dir.Path(name));
         return name;
       },
       false,
       ", though named as a run's own folder: it belongs to " + UserText(NobodyUid()) + ", not to the running user"},
      {"a killed run's folder whose marker another user owns",
       [](const TempDir& dir) {
         const std::string name = LeaveKilledRun(dir);
         GiveToNobody(dir.Path(name + "/" + kMarkerName));
         return name;
       },
       false, ", though named as a run's own folder: no run marked it as its own (no .qz-run of the running user)"},
  };
  for (const auto& c : cases) {
    if (!root && std::string(c.name).find("another user") != std::string::npos) continue;
    TempDir dir;
    const std::string name = c.make(dir);
    ASSERT_NE(name, "") << c.name;
    std::vector<std::string> inside = Entries(dir.Path(name));
    CauseCapture causes;
    std::string reason;
    ASSERT_TRUE(WriteSet(dir.Path("web"), 1, 2, reason)) << c.name << ": " << reason;
    const std::string path = dir.Path(name);
    EXPECT_EQ(causes.text, std::string(CauseProgram()) + ": " + dir.Path("web") +
                               (c.removed ? ": removed " : ": kept ") + path + c.note + "\n")
        << c.name;
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st) == 0, !c.removed) << c.name;
    if (!c.removed) EXPECT_EQ(Entries(path), inside) << c.name << ": the leftover was changed";
    if (!dir.Read("victim.txt").empty()) EXPECT_EQ(dir.Read("victim.txt"), "keep me") << c.name;
    if (lstat(dir.Path("elsewhere/run").c_str(), &st) == 0)
      EXPECT_NE(Entries(dir.Path("elsewhere/run")), std::vector<std::string>{}) << c.name;
  }
}

// A run's folder is never taken for a leftover while the run works in it:
// a second run side by side writes its set and leaves the first one's
// folder alone, and the first one then completes.
TEST(HtmlFolder, ALiveRunsFolderIsLeftAlone) {
  // One thread: the live run's pages are made before the second run looks.
  SetWorkerThreadsForTests(1);
  TempDir dir;
  HtmlWriter live;
  std::string reason;
  ASSERT_TRUE(WriteSet(dir.Path("web"), 1, 2, reason)) << reason;
  ASSERT_TRUE(BeginHtml(live, dir.Path("web"), 2, reason)) << reason;
  SetHtmlFacts(live, Facts());
  HtmlBeginDirectory(live, Facts().summary[0]);
  for (int i = 1; i <= 5; ++i) HtmlAddFile(live, File(i));
  HtmlEndDirectory(live);
  const std::vector<std::string> liveFiles = Entries(dir.Path(live.folder.stagingName));
  {
    CauseCapture causes;
    ASSERT_TRUE(WriteSet(dir.Path("web"), 1, 2, reason)) << reason;
    EXPECT_EQ(causes.text, "");
  }
  EXPECT_EQ(Entries(dir.Path(live.folder.stagingName)), liveFiles);
  std::string warning;
  ASSERT_TRUE(FinishHtml(live, warning)) << live.reason;
  EXPECT_EQ(warning, "");
  EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"web"});
  EXPECT_NE(dir.Read("web/dir-002-3.html"), "");  // the first run's set, swapped in last
  SetWorkerThreadsForTests(0);
}

}  // namespace
