// The search's index: every listed file of the board, in the FILELIST's
// order, as script parts search-1.js, search-2.js, ... of at most
// kSearchPartBytes each, each one call
//   qzSearchPart(N,[[DIR,"directory name",FIRST,[ENTRY,ENTRY,...]],...]);
// where FIRST counts the directory's files in the parts before, so that the
// page holding a file's row follows from the page size, and
//   ENTRY = ["NAME","DESCRIPTION",YYYYMMDD,BYTES,DOWNLOADS(,"ANCHOR BASE")]
// the base of its row's anchor given only where it is not "f-" and the
// name. search.html loads the parts only once a search starts, as <script>
// files (a browser runs those over file:// as over HTTP, unlike fetch).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/outputs/rendition.h"

constexpr size_t kSearchPartBytes = 1 << 20;

struct SearchIndex {
  size_t partBytes = kSearchPartBytes;
  int parts = 0;     // parts completed
  std::string part;  // the part being built, from its first group on
  bool groupOpen = false;
  bool groupEmpty = true;
  // The directory being added.
  unsigned dir = 0;
  std::string dirName;  // as script text
  int64_t filesOfDir = 0;
};

// The file name of part n (1 = the first).
std::string SearchPartName(int n);

// One file's entry and a line end; anchorBase empty where it is "f-" and
// the name. It needs no state: it is made where the records are read.
void AppendSearchEntry(std::string& out, const ListedFile& file, std::string_view anchorBase);

void SearchBeginDirectory(SearchIndex& index, const ListedDir& dir);
// Adds an entry of the directory begun last, as AppendSearchEntry made it
// (without its line end); a part completed on the way is added to full.
void SearchAddEntry(SearchIndex& index, std::string_view entry, std::vector<std::string>& full);
// The same for entries one a line.
void SearchAddEntries(SearchIndex& index, std::string_view entries, std::vector<std::string>& full);
// The last part, empty when it holds no file.
std::string SearchFinish(SearchIndex& index);

// Board text as a script string literal: quotes, backslashes and the bytes
// HTML would take as markup escaped, control bytes shown as the PC screen
// shows them, as on the pages.
void AppendScriptString(std::string& out, std::string_view boardBytes);
