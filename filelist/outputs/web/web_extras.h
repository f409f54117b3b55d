// What the web row renders of each record beside its table row, and what
// it makes of that in the listing's order: the search index's entries
// (search_index.h) and the rows of the newest files' pages (new_page.h).
// A block's side text (Rendered::side) holds a line for each record, "S"
// and its search entry, and for a file of the newest files' window one
// more: "N", the position of its row among the rendered rows, its date as
// YYYYMMDD, the base of its row's anchor, a tab, and its cells with
// kLinkSlot where the link to its row goes. Board text never holds that
// byte: the renderers show control bytes as the PC glyphs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filelist/outputs/rendition.h"
#include "filelist/outputs/web/search_index.h"

constexpr char kLinkSlot = '\x1F';

// The side lines of the row at position among the rendered rows.
void AppendSideLines(std::string& side, const ListedFile& file, bool inNewWindow, size_t position);

struct NewFileRow {
  int32_t date;   // YYYYMMDD
  int64_t order;  // in the listing
  std::string html;
};

struct WebExtras {
  int64_t pageSize = 500;
  SearchIndex search;
  std::vector<NewFileRow> newRows;
  // The directory being taken.
  unsigned dir = 0;
  Text dirName;
  int64_t rowsOfDir = 0;
};

void ExtrasBeginDirectory(WebExtras& extras, const ListedDir& dir);
// The side text of a block of rows; renumbered names the rows (by their
// place in the block) whose anchors took a number, as a name met again in
// the directory does. Search parts completed on the way are added to parts.
void ExtrasTakeBlock(WebExtras& extras, std::string_view side, int64_t rows,
                     const std::vector<std::pair<size_t, uint32_t>>& renumbered, std::vector<std::string>& parts);
// The newest files' pages: newest first (in the listing's order within a
// day), pageSize files a page, always at least new.html; each page is
// handed to write with its name, until write says false.
void WriteNewPages(WebExtras& extras, const RunFacts& facts,
                   const std::function<bool(const std::string& name, const std::string& text)>& write);
