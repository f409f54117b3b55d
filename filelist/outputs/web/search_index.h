// The search's index: every listed file of the board as a script part
// search-N.js of at most kSearchPartBytes, each one call
//   qzSearchPart(N,{"DIR":"name",...},[[DIR,PAGE,"NAME","DESCRIPTION",YYYYMMDD,BYTES,DOWNLOADS(,"ANCHOR")],...]);
// naming the directories its files lie in. PAGE is the directory's page
// that holds the file's row; ANCHOR its row's id, given only where it is not
// "f-" and the name. The parts are loaded by search.html only once a
// search starts, as <script> files (a browser reads those over file:// as
// over HTTP, unlike fetch).
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/outputs/rendition.h"

constexpr size_t kSearchPartBytes = 1 << 20;

struct SearchIndex {
  size_t partBytes = kSearchPartBytes;
  int parts = 0;      // parts completed
  std::string names;  // the directory table of the part being built
  std::string files;  // its entries
  std::set<unsigned> named;
  // The directory being added.
  unsigned dir = 0;
  std::string dirName;  // as JavaScript text
};

// The file name of part n (1 = the first).
std::string SearchPartName(int n);

void SearchBeginDirectory(SearchIndex& index, const ListedDir& dir);
// One entry as text, for SearchAddEntry: it needs no state, so it can be
// made where the records are read.
void AppendSearchEntry(std::string& out, unsigned dir, int64_t page, const ListedFile& file, std::string_view anchor);
// Adds an entry of the directory begun last. When the part being built has
// no room for it, that part is completed first and returned in full
// (else full is left empty).
void SearchAddEntry(SearchIndex& index, std::string_view entry, std::string& full);
// The last part, empty when it holds no file.
std::string SearchFinish(SearchIndex& index);

// Board text as a JavaScript string literal: quotes, backslashes and the
// bytes that HTML would take as markup escaped, control bytes shown as the
// PC screen shows them, as on the pages.
void AppendScriptString(std::string& out, std::string_view boardBytes);
