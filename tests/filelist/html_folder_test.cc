// The web catalogue written by the writer into a folder of its own: pages
// split at the page size with their links, valid HTML (tidy), hostile board
// texts shown as text, and the folder replaced as a whole, by manifest.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "filelist/outputs/web/folder_swap.h"
#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/html_writer.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = readdir(dir))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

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
  static std::deque<std::string> texts;  // the files' names and descriptions live on
  ListedFile f;
  f.name = texts.emplace_back("FILE" + std::to_string(i) + ".ZIP");
  f.description = texts.emplace_back(description);
  f.date = {1995, 3, 5};
  f.size = 1000 * i;
  f.downloads = 12345;
  f.privateFile = i % 2 == 1;
  f.isNew = i == 2;
  return f;
}

// One file's row, rendered as the web row renders a record: its anchor's
// end, and its search entry and newest-files line beside it.
void HtmlAddFile(HtmlWriter& html, const ListedFile& file) {
  Rendered row;
  size_t anchorEnd = 0;
  AppendFileRow(row.text, file, &anchorEnd);
  row.anchorEnds.push_back(static_cast<uint32_t>(anchorEnd));
  row.rows = 1;
  row.rowEnds.push_back(static_cast<uint32_t>(row.text.size()));
  AppendSideLines(row.side, file, file.isNew, 0);
  HtmlAddRows(html, row);
}

// Writes directory 2 with `files` files and directory 0 with one into folder.
bool WriteSet(const std::string& folder, int files, int64_t pageSize, std::string& reason,
              const std::string& description = "A file") {
  HtmlWriter html;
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
            (std::vector<std::string>{".qz-manifest", "dir-000.html", "dir-002-2.html", "dir-002-3.html",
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
              (std::vector<std::string>{".qz-manifest", "dir-000.html", "dir-002.html", "index.html", "new.html",
                                        "search-1.js", "search.html"}))
        << (exchange ? "exchange" : "renamed aside");
    EXPECT_EQ(dir.Read("victim.txt"), "keep me");
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"victim.txt", "web"}));
    struct stat st {};
    ASSERT_EQ(stat(dir.Path("web").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);  // the old folder's mode
  }
  SetNoExchangeForTests(false);
}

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
    if (c.manifest) dir.Write(std::string("web/") + kManifestName, "index.html\n");
    std::string reason;
    EXPECT_EQ(WriteSet(dir.Path("web"), 1, 2, reason), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_NE(reason.find("notes.txt"), std::string::npos) << c.name << ": " << reason;
      EXPECT_EQ(dir.Read("web/notes.txt"), "old");
    }
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"web"}) << c.name;
  }
}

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
  ASSERT_EQ(lchown(dir.Path("foreign").c_str(), 65534, 65534), 0);
  ASSERT_TRUE(WriteSet(dir.Path("own/web"), 1, 2, reason)) << reason;
  EXPECT_NE(Entries(dir.Path("real/web")), std::vector<std::string>{});
  EXPECT_FALSE(WriteSet(dir.Path("foreign/web2"), 1, 2, reason));
  EXPECT_NE(reason.find("link owned by"), std::string::npos) << reason;
  EXPECT_EQ(Entries(dir.Path("real")), std::vector<std::string>{"web"});
}

}  // namespace
