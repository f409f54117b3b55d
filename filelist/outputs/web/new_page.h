// The pages of the newest files (new.html, new-2.html, ...): the files of
// the last --new-days days across every listed directory, newest first,
// each with its directory (linked to its page) and its name linked to its
// row; the same columns as a directory page, paged like them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "filelist/outputs/rendition.h"

// The file name of page n (1 = the first).
std::string NewPageName(int64_t page);

// Everything before the rows of page `page` of `pages`; `files` is the
// number of new files on all pages.
std::string NewPageStart(const RunFacts& facts, int64_t page, int64_t pages, int64_t files);
// A row's start: <tr> and the directory's cell, linked to its first page.
void AppendNewRowStart(std::string& out, unsigned dir, std::string_view dirName);
// One row: the directory, then the file's cells; rowLink is the address of
// the file's row (dir-007-2.html#f-NAME), plain ASCII.
void AppendNewFileRow(std::string& out, unsigned dir, std::string_view dirName, const std::string& rowLink,
                      const ListedFile& file);
// After the rows: the page numbers, the script and the end of the page.
std::string NewPageEnd(int64_t page, int64_t pages, int64_t files);
