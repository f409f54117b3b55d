// The anchor of a file's row on its directory page, and the link to it.
// Every file's row carries id="f-NAME": the file name with each byte
// outside [A-Za-z0-9._-] written as _XX (two upper-case hex digits), so
// the id is plain ASCII and fit for a URL fragment as it is. A name met
// again in the same directory gets -2, -3, ... appended; an anchor of that
// shape already taken (by a file really named so) moves on to the next
// free number, so every id of a directory's pages stays unique.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// "f-" and the escaped name.
void AppendRowAnchorBase(std::string& out, std::string_view fileName);

// The anchors given so far in one directory, as 64-bit hashes of their
// text: two different anchors of one hash would only make the later one
// take a number it did not need, never give one id twice.
struct RowAnchors {
  std::vector<uint64_t> keys;  // 0 = a free slot
  size_t used = 0;
  // Of a base anchor met more than once: the number its next repeat tries first.
  std::unordered_map<uint64_t, uint32_t> nextNumbers;
};

// The next row's anchor in the directory, appended to out.
void AppendNextRowAnchor(RowAnchors& anchors, std::string_view fileName, std::string& out);
// The same from the row's base anchor ("f-" and the escaped name): 0 when
// the base is the row's anchor, else the number N of its "-N".
uint32_t NextRowAnchorNumber(RowAnchors& anchors, std::string_view base);
// The same from the base and its key, as RowAnchorKey gives it: the key
// can be made where the rows are rendered, so that the thread numbering
// them only looks it up (the base is read only for a name met again).
uint32_t NextRowAnchorNumber(RowAnchors& anchors, std::string_view base, uint64_t baseKey);
uint64_t RowAnchorKey(std::string_view base);
// A new directory: no anchor given yet; names, when known, is about how
// many rows it has, so that the table is made that large at once.
void ClearRowAnchors(RowAnchors& anchors, size_t names = 0);

// The page holding the row at position (0 = the directory's first listed
// file) with pageSize files a page: dir-007.html, dir-007-2.html, ...
std::string RowPageName(unsigned dir, int64_t position, int64_t pageSize);
// That page and the row's anchor: dir-007-2.html#f-NAME.
std::string RowLink(unsigned dir, int64_t position, int64_t pageSize, std::string_view anchor);
