// The web catalogue's page texts and assets: the page-number bar, the
// search index's parts, the newest files' and the search page, the
// stand-ins for empty names and the links to the other outputs; every page
// valid for tidy with hostile board texts in it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/new_page.h"
#include "filelist/outputs/web/page_numbers.h"
#include "filelist/outputs/web/page_parts.h"
#include "filelist/outputs/web/search_index.h"
#include "filelist/outputs/web/search_page.h"
#include "support/temp_dir.h"

namespace {

// The first page, the last page and the current one with two neighbours on each side are shown.
// For page 5 of 10 that is 1, 3 to 7 and 10: page 2 alone is missing on the left and is shown, 8
// and 9 on the right become one gap. A single page gives an empty list.
TEST(WebPages, PageNumbersShowTheEndsAndTwoOnEachSide) {
  const struct {
    int64_t page, pages;
    std::vector<int64_t> shown;  // 0: a gap
  } cases[] = {
      {1, 1, {}},
      {1, 2, {1, 2}},
      {1, 7, {1, 2, 3, 0, 7}},
      {4, 7, {1, 2, 3, 4, 5, 6, 7}},  // a gap of one page shows that page
      {5, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {5, 10, {1, 2, 3, 4, 5, 6, 7, 0, 10}},
      {150, 319, {1, 0, 148, 149, 150, 151, 152, 0, 319}},
      {319, 319, {1, 0, 317, 318, 319}},
      {3, 3, {1, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(PageNumbersShown(c.page, c.pages), c.shown) << c.page << " of " << c.pages;
}

// The bar gets its link targets from the name function, so the expected text depends only on the
// numbers passed in. With one page there is nothing to go to and the bar is empty.
TEST(WebPages, PageNumberBarLinksEveryNumberButTheCurrent) {
  const auto name = [](int64_t n) { return "p" + std::to_string(n) + ".html"; };
  EXPECT_EQ(PageNumberBar(1, 1, name), "");
  EXPECT_EQ(PageNumberBar(150, 319, name),
            "<nav class=\"pages\" aria-label=\"Pages\"><a href=\"p149.html\" rel=\"prev\">Previous</a>"
            "<a href=\"p1.html\">1</a><span class=\"gap\">\u2026</span><a href=\"p148.html\">148</a>"
            "<a href=\"p149.html\">149</a><strong class=\"current\">150</strong><a href=\"p151.html\">151</a>"
            "<a href=\"p152.html\">152</a><span class=\"gap\">\u2026</span><a href=\"p319.html\">319</a>"
            "<a href=\"p151.html\" rel=\"next\">Next</a></nav>");
  // On the last page Next stays visible as plain text without a link, while Previous still links
  // to page 1.
  const std::string last = PageNumberBar(2, 2, name);
  EXPECT_NE(last.find("<span class=\"off\">Next</span>"), std::string::npos) << last;
  EXPECT_NE(last.find("<a href=\"p1.html\" rel=\"prev\">"), std::string::npos) << last;
}

// The date, size and downloads are fixed because other checks repeat them: the Python script
// expects 19951220, 2345678 and 124406, the table row 1995-12-20 and 124,406.
ListedFile File(std::string_view name, std::string_view description) {
  ListedFile f;
  f.name = name;
  f.description = description;
  f.date = {1995, 12, 20};
  f.size = 2345678;
  f.downloads = 124406;
  return f;
}

// Runs python3 on the script with the files as arguments; the exit status.
int Python(const TempDir& dir, const std::string& script, const std::vector<std::string>& files) {
  dir.Write("check.py", script);
  std::string command = "python3 '" + dir.Path("check.py") + "'";
  for (const std::string& f : files) command += " '" + dir.Path(f) + "'";
  // Callers may only compare the result with 0: system returns a wait status, not the plain exit
  // code. The script's error text is joined to standard output, so a failed assertion shows in the
  // test log.
  return system((command + " 2>&1").c_str());
}

// The parts hold every entry once, in order, each part at most its limit,
// each directory's group with its name and the count of its files in the
// parts before; board text is escaped so that no part can end its string
// or its script early.
TEST(WebPages, SearchIndexSplitsIntoPartsOfAtMostItsLimit) {
  TempDir dir;
  SearchIndex index;
  // A small limit makes 120 entries fill several parts, so directories are cut in the middle.
  index.partBytes = 2000;
  std::vector<std::string> parts;
  // A quote, a script end tag, a backslash and two bytes outside printable ASCII. Read as code
  // page 437, 0x01 is U+263A and 0x9B is U+00A2, which is what the Python check expects back.
  const std::string hostile = "\"</script><b>\\ \x01\x9B";
  int entries = 0;
  for (unsigned d = 0; d < 3; ++d) {
    // Directory 1 has no name and must arrive as "Directory 1"; the others carry quotes and angle
    // brackets.
    SearchBeginDirectory(index, {d, d == 1 ? "" : "Dir \"" + std::to_string(d) + "\" <x>", {}});
    std::string block;  // the directory's entries in blocks of 7, as the records come
    for (int i = 0; i < 40; ++i) {
      const std::string name = "F" + std::to_string(entries++) + ".ZIP";
      // Only the fourth file of each directory passes an anchor. Its entry gets a sixth element,
      // and the entries with an empty anchor have five.
      AppendSearchEntry(block, File(name, hostile), i == 3 ? "f-F_2A" : "");
      // 40 files make five blocks of 7 and a last one of 5, which the second condition hands over.
      if (i % 7 == 6 || i == 39) {
        SearchAddEntries(index, block, parts);
        block.clear();
      }
    }
  }
  // Parts that fill up are appended to parts along the way; the last one comes out only here. A
  // second call has nothing left and returns an empty string.
  parts.push_back(SearchFinish(index));
  EXPECT_EQ(SearchFinish(index), "");
  // Three directories have only two borders between them, so with more than three parts at least
  // one cut falls inside a directory. Without that the check of the running file counts would
  // prove nothing.
  ASSERT_GT(parts.size(), 3u);
  EXPECT_EQ(index.parts, static_cast<int>(parts.size()));
  std::vector<std::string> files;
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_LE(parts[i].size(), 2000u) << i;
    // The hostile text contains a slash after an angle bracket, so this holds only if the pair is
    // broken up by escaping.
    EXPECT_EQ(parts[i].find("</"), std::string::npos) << i;
    files.push_back(SearchPartName(static_cast<int>(i) + 1));
    dir.Write(files.back(), parts[i]);
  }
  // Each part must be one qzSearchPart call with its number, counted from 1, and a JSON list of
  // groups: directory, name, count of its files in earlier parts, entries. The files are passed in
  // part order, so counts can be summed up while reading.
  const std::string check = R"PY(
import json, re, sys
seen, counts = [], {}
for n, path in enumerate(sys.argv[1:], 1):
    text = open(path, encoding='utf-8').read()
    m = re.fullmatch(r'qzSearchPart\((\d+),(.*)\);\n', text, re.S)
    assert m and int(m.group(1)) == n, text[:80]
    for d, name, first, entries in json.loads(m.group(2)):
        assert name == ('Directory 1' if d == 1 else 'Dir "%d" <x>' % d), name
        assert first == counts.get(d, 0), (d, first, counts)
        counts[d] = first + len(entries)
        for e in entries:
            assert e[1] == '"</script><b>\\ \u263a\u00a2', repr(e[1])
            assert e[2:5] == [19951220, 2345678, 124406], e
            seen.append((d, e[0], e[5] if len(e) > 5 else None))
assert counts == {0: 40, 1: 40, 2: 40}, counts
assert [s[1] for s in seen] == ['F%d.ZIP' % i for i in range(120)], seen
assert seen[3] == (0, 'F3.ZIP', 'f-F_2A') and seen[4][2] is None and seen[45][0] == 1, seen[:50]
)PY";
  EXPECT_EQ(Python(dir, check, files), 0) << parts[0];
}

TEST(WebPages, EmptyNamesGetReadableStandIns) {
  EXPECT_EQ(BoardNameHtml(""), "Board");
  // A name of blanks alone counts as empty.
  EXPECT_EQ(BoardNameHtml("   "), "Board");
  EXPECT_EQ(BoardNameHtml("A & B"), "A &amp; B");
  EXPECT_EQ(DirNameHtml(7, ""), "Directory 7");
  EXPECT_EQ(DirNameHtml(7, "Games"), "Games");
  RunFacts facts;
  facts.summary = {{7, "", {1, 1, 1}}};
  const std::string index = IndexPage(facts, std::vector<bool>(256, true));
  // The number is padded to three digits in the file name but not in the name shown.
  EXPECT_NE(index.find("<a href=\"dir-007.html\">Directory 7</a>"), std::string::npos);
  EXPECT_NE(index.find("<h1>Board</h1>"), std::string::npos);
  EXPECT_NE(DirPageStart(facts, facts.summary[0], 1).find("<h1>Directory: Directory 7</h1>"), std::string::npos);
  // A directory of files below half a K each counts 0K: not shown as 0 B.
  EXPECT_NE(DirPageStart(facts, {7, "Tiny", {3, 0, 1}}, 1).find("3 files, &lt; 1 KiB, 1 download"), std::string::npos);
}

TEST(WebPages, FileCellsShowTheMarksAndGroupedFigures) {
  ListedFile f = File("A.ZIP", "x");
  f.marked = true;
  f.privateFile = true;
  f.isNew = true;
  // Below 1 KiB the size is shown in bytes.
  f.size = 511;
  std::string row;
  AppendFileRow(row, f);
  EXPECT_EQ(
      row,
      "<tr id=\"f-A.ZIP\"><td>A.ZIP<span class=\"mark\" title=\"Marked\">I</span><span class=\"mark\">private</span>"
      "<span class=\"mark\">new</span><td><time datetime=\"1995-12-20\">1995-12-20</time>"
      "<td data-bytes=\"511\">511 B<td>124,406<td>x</tr>\n");
  std::string newRow;
  AppendNewFileRow(newRow, 3, "Tools <1>", "dir-003-2.html#f-A.ZIP", File("A.ZIP", "y"));
  // The comparison stops before the date cell. The directory name links to that directory's first
  // page, the file name to the page and anchor passed in.
  EXPECT_EQ(newRow.substr(0, newRow.find("<td><time")),
            "<tr><td><a href=\"dir-003.html\">Tools &lt;1&gt;</a><td><a href=\"dir-003-2.html#f-A.ZIP\">A.ZIP</a>");
}

TEST(WebPages, IndexLinksTheOtherOutputsWithTheirSizes) {
  RunFacts facts;
  // 2345678 / 1048576 is 2.24, shown as 2.2 MiB. In the link the blank and the # are
  // percent-encoded, since a bare # would start a fragment.
  const std::string index = IndexPage(facts, {}, {{"files.json", "JSON", 2345678}, {"a b#.txt", "UTF-8 text", 100}});
  EXPECT_NE(index.find("<li><a href=\"files.json\">JSON</a> (2.2 MiB)</li>"), std::string::npos) << index;
  EXPECT_NE(index.find("<li><a href=\"a%20b%23.txt\">UTF-8 text</a> (100 B)</li>"), std::string::npos) << index;
  EXPECT_NE(index.find("<form class=\"search\" action=\"search.html\""), std::string::npos);
  EXPECT_NE(index.find("<a href=\"new.html\">"), std::string::npos);
  EXPECT_EQ(IndexPage(facts, {}).find("class=\"outputs\""), std::string::npos);
}

// new.html (two pages and none), search.html and a directory page with
// hostile texts: tidy finds no error and no warning.
TEST(WebPages, NewAndSearchPagesPassTidy) {
  if (system("command -v tidy >/dev/null 2>&1") != 0) GTEST_SKIP() << "tidy is not installed (apt-get install tidy)";
  TempDir dir;
  RunFacts facts;
  facts.bbsName = "<script>alert(1)</script>";
  facts.newDays = 7;
  const ListedFile file = File("\"><img src=x>", "<b>bold</b> & 'quoted'");
  std::string page = NewPageStart(facts, 1, 2, 3);
  // In the anchor each special character of the name is an underscore and its hex code: the quote
  // is _22, the blank _20.
  AppendNewFileRow(page, 0, "\"<i>", "dir-000.html#f-_22_3E_3Cimg_20src_3Dx_3E", file);
  page += NewPageEnd(1, 2, 3);
  dir.Write("new.html", page);
  dir.Write("new-none.html", NewPageStart(facts, 1, 1, 0) + NewPageEnd(1, 1, 0));
  dir.Write("search.html", SearchPage(facts, 3, 500));
  std::string rows;
  AppendFileRow(rows, file);
  dir.Write("dir.html", DirPageStart(facts, {0, "", {}}, 2) + DirPageNav(0, 2, 3) + DirPageTableStart() + rows +
                            DirPageTableEnd() + DirPageNav(0, 2, 3) + DirPageEnd());
  for (const char* name : {"new.html", "new-none.html", "search.html", "dir.html"}) {
    const std::string command = "tidy -e -q '" + dir.Path(name) + "' >" + dir.Path("tidy.txt") + " 2>&1";
    // tidy exits with 1 for warnings and 2 for errors, so 0 rules out both.
    EXPECT_EQ(WEXITSTATUS(system(command.c_str())), 0) << name << ":\n" << dir.Read("tidy.txt");
    // A script element copied unescaped into the page could still be valid HTML, so tidy alone
    // would not notice it.
    EXPECT_EQ(dir.Read(name).find("<script>alert"), std::string::npos) << name;
  }
  EXPECT_NE(dir.Read("search.html").find("data-parts=\"3\""), std::string::npos);
}

}  // namespace
