/*
 * Puts together the search page as a frame without results: a form, a status line and a hidden,
 * empty table. The search script finds these by their ids and reads the number of parts and the
 * page size from the table's attributes, so names here and there have to change together. The page
 * ends with that script in place of PageEnd's.
 */
#include "filelist/outputs/web/search_page.h"

#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/page_parts.h"
#include "filelist/outputs/web/web_script.h"

std::string SearchPage(const RunFacts& facts, int parts, int64_t pageSize) {
  const std::string board = BoardNameHtml(facts.bbsName);
  std::string out = PageHead("Search \u2013 " + board, facts);
  out += "<header>\n" + SiteLinks() + "<p><a href=\"index.html\">" + board + "</a></p>\n<h1>Search</h1>\n" +
         SearchForm() + "</header>\n<main>\n<p id=\"status\" aria-live=\"polite\">" +
         "<noscript>The search needs script; the index lists every directory.</noscript></p>\n"
         "<div class=\"scroll\">\n<table id=\"results\" class=\"files wide\" data-parts=\"" +
         std::to_string(parts) + "\" data-page-size=\"" + std::to_string(pageSize) +
         "\" hidden>\n<thead><tr><th>Directory</th><th>Name</th><th>Date</th><th class=\"num\">Size</th>"
         "<th class=\"num\">Downloads</th><th>Description</th></tr></thead>\n</table>\n</div>\n"
         "</main>\n<script>" +
         kSearchScript + "</script>\n</body>\n</html>\n";
  return out;
}
