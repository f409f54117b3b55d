// The index and the directories' pages of the web catalogue as text: valid
// HTML5 in UTF-8, one inline style sheet (page_parts.h), readable without
// script; a small inline script adds a filter box and sorting.
#pragma once
#include <string>
#include <vector>

#include "filelist/outputs/rendition.h"

// The file name of a directory's page (1 = the first): dir-007.html,
// dir-007-2.html, ...
std::string DirPageName(unsigned dir, int64_t page);

// Everything up to the navigation of a directory page.
std::string DirPageStart(const RunFacts& facts, const ListedDir& dir, int64_t page);
// One row of the file table, its id the file's base anchor (row_anchor.h);
// anchorEnd, when given, is set to where the anchor ends in out, for the
// number of a name met again in the directory.
void AppendFileRow(std::string& out, const ListedFile& file, size_t* anchorEnd = nullptr);
// Where the anchor begins in a row: after <tr id=".
constexpr size_t kFileRowAnchorAt = 8;
// The table head, after the navigation at the top of the page.
std::string DirPageTableStart();
// Between the last row and the navigation at the foot of the page.
std::string DirPageTableEnd();
// After the navigation at the foot: the script and the end of the page.
std::string DirPageEnd();

// The page numbers of page `page` of `pages` (none for a single page), at
// most kNavSlotBytes long; the page is written with the slot blank and the
// navigation put in once the number of pages is known.
constexpr size_t kNavSlotBytes = 640;
std::string DirPageNav(unsigned dir, int64_t page, int64_t pages);

// Another output of the run that lies in the web set, linked from the index.
struct OutputLink {
  std::string name;   // its file name in the set
  std::string label;  // what it is (UTF-8)
  int64_t bytes = 0;
};

// The search box that opens search.html?q=WORDS.
std::string SearchForm();

// The index: the board, the time of creation, the search box, the LOGO-file,
// the summary of directories (each linked when it has pages) with its sums,
// the totals and the links to the other outputs in the set.
std::string IndexPage(const RunFacts& facts, const std::vector<bool>& hasPages,
                      const std::vector<OutputLink>& outputs = {});
