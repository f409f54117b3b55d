// The row anchors of the directory pages and the links to them.
#include "filelist/outputs/web/row_anchor.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One RowAnchors serves the whole list, so each anchor depends on the names before it. The string
// starts empty for each name because the call appends.
std::vector<std::string> AnchorsOf(const std::vector<std::string>& names) {
  RowAnchors anchors;
  std::vector<std::string> out;
  for (const std::string& name : names) {
    std::string anchor;
    AppendNextRowAnchor(anchors, name, anchor);
    out.push_back(anchor);
  }
  return out;
}

TEST(RowAnchorTest, NameBytesOutsideTheSafeSetAreHex) {
  // Letters, digits, dot, hyphen and underscore stay; another byte becomes an underscore and two
  // upper-case hex digits, so a space gives _20. The underscore itself is not escaped, so two
  // names can share one base.
  struct Case {
    std::string name, anchor;
  } cases[] = {
      {"FILE.ZIP", "f-FILE.ZIP"},
      {"a-b_c.9", "f-a-b_c.9"},
      {"MY FILE", "f-MY_20FILE"},
      {"<&>\"'#", "f-_3C_26_3E_22_27_23"},
      {std::string("\x00\x1f\x7f", 3), "f-_00_1F_7F"},
      {"\x81\xe9\xff", "f-_81_E9_FF"},
      {"", "f-"},
  };
  for (const Case& c : cases) {
    // The x already there shows that the text is appended and not replaced.
    std::string out = "x";
    AppendRowAnchorBase(out, c.name);
    EXPECT_EQ(out, "x" + c.anchor) << c.name;
  }
}

TEST(RowAnchorTest, RepeatedNamesAreNumberedAndEveryIdIsUnique) {
  // A number is used only if the resulting id is still free. For A, A-2, A the third name would be
  // f-A-2, which is taken, so it becomes f-A-3.
  struct Case {
    const char* what;
    std::vector<std::string> names, anchors;
  } cases[] = {
      {"distinct names", {"A", "B", "C"}, {"f-A", "f-B", "f-C"}},
      {"a name three times", {"A", "B", "A", "A"}, {"f-A", "f-B", "f-A-2", "f-A-3"}},
      {"a file really named like a repeat", {"A", "A-2", "A"}, {"f-A", "f-A-2", "f-A-3"}},
      {"the repeat comes first", {"A", "A", "A-2"}, {"f-A", "f-A-2", "f-A-2-2"}},
      {"two names of one anchor", {" X", "_20X"}, {"f-_20X", "f-_20X-2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AnchorsOf(c.names), c.anchors) << c.what;
}

TEST(RowAnchorTest, ManyRepeatsOfOneNameAndAClearedDirectory) {
  RowAnchors anchors;
  std::set<std::string> seen;
  for (int i = 0; i < 20000; ++i) {
    std::string anchor;
    AppendNextRowAnchor(anchors, i % 3 == 0 ? "SAME.TXT" : "F" + std::to_string(i), anchor);
    EXPECT_TRUE(seen.insert(anchor).second) << anchor;
  }
  // i % 3 == 0 holds for 6667 values of i below 20000. The first gets no number and the second
  // gets 2, so the last gets 6667.
  EXPECT_EQ(seen.count("f-SAME.TXT-6667"), 1u);
  ClearRowAnchors(anchors);
  std::string anchor;
  AppendNextRowAnchor(anchors, "SAME.TXT", anchor);
  EXPECT_EQ(anchor, "f-SAME.TXT");
}

TEST(RowAnchorTest, LinksNameThePageHoldingTheRow) {
  // The page is position / pageSize + 1, with positions from 0: 1234 / 500 is 2, so page 3. Page 1
  // has no number in its file name, and the directory is padded to three digits.
  struct Case {
    unsigned dir;
    int64_t position, pageSize;
    const char* link;
  } cases[] = {
      {7, 0, 500, "dir-007.html#f-A"},      {7, 499, 500, "dir-007.html#f-A"},  {7, 500, 500, "dir-007-2.html#f-A"},
      {7, 1234, 500, "dir-007-3.html#f-A"}, {255, 9, 1, "dir-255-10.html#f-A"}, {0, 0, 1, "dir-000.html#f-A"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowLink(c.dir, c.position, c.pageSize, "f-A"), c.link);
}

}  // namespace
