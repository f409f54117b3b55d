// search.html: the search box and the table its script fills from the
// search index's parts (search_index.h) with the files of every directory
// whose name and description hold the words of ?q=WORDS.
#pragma once
#include <cstdint>
#include <string>

#include "filelist/outputs/rendition.h"

constexpr char kSearchPageName[] = "search.html";

// parts: the number of the index's parts; pageSize: the files on a
// directory's page, from which the page of a file's row follows.
std::string SearchPage(const RunFacts& facts, int parts, int64_t pageSize);
