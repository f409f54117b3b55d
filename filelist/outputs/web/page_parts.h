// The parts every page of the web catalogue shares: its head with the
// inline style sheet, the links at its top, its end with the script, the
// readable stand-ins for empty names, and the cells of a file's row.
#pragma once
#include <string>
#include <string_view>

#include "filelist/outputs/rendition.h"

// The board's and a directory's name as HTML text; an empty (or blank)
// name is shown as "Board" and "Directory 7".
std::string BoardNameHtml(std::string_view name);
std::string DirNameHtml(unsigned dir, std::string_view name);

// From <!DOCTYPE html> to <body>: the title (HTML text), the feed's link
// when the set has one, and the style sheet.
std::string PageHead(const std::string& titleHtml, const RunFacts& facts);
// The links to the index, the newest files and the search, at each page's top.
std::string SiteLinks();
// The page script (filter, sorting) and the end of the page.
std::string PageEnd();

// The creation time as text and as a <time> with its zone offset.
std::string CreatedLine(const RunFacts& facts);

// The cells of a file after any before them: name with its marks, date,
// size, downloads, description. End tags are left out where HTML5 lets a
// row do without them: a row is about half the bytes. A rowLink (plain
// ASCII) makes the name a link to it.
void AppendFileCells(std::string& out, const ListedFile& file, std::string_view rowLink = {});
// The head cells of those columns, sortable by name, date, size, downloads.
std::string FileHeadCells();
