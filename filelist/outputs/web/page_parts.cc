/*
 * Builds the HTML pieces the pages are put together from, either returned as strings or appended
 * to a caller's buffer. PageHead opens the document and PageEnd closes it, so what a page writes
 * between them is the content of its body. FileHeadCells and AppendFileCells have to keep the same
 * column order, and both leave the row's own tags to the caller. The data-key and data-bytes
 * attributes written here are what the page script sorts by.
 */
#include "filelist/outputs/web/page_parts.h"

#include "filelist/outputs/listing_head.h"
#include "filelist/outputs/web/html_text.h"
#include "filelist/outputs/web/web_script.h"
#include "filelist/outputs/web/web_style.h"

namespace {

// Only spaces count as blank. An empty name gives npos too, but a name holding just a tab does
// not.
bool Blank(std::string_view name) { return name.find_first_not_of(' ') == std::string_view::npos; }

// The word goes out unescaped, so it has to be fixed text and not text from the board.
void AppendMark(std::string& out, const char* word) {
  out += "<span class=\"mark\">";
  out += word;
  out += "</span>";
}

}  // namespace

std::string BoardNameHtml(std::string_view name) { return Blank(name) ? "Board" : HtmlText(name); }

std::string DirNameHtml(unsigned dir, std::string_view name) {
  return Blank(name) ? "Directory " + std::to_string(dir) : HtmlText(name);
}

// With a feed in the set, every page names it, so that a feed reader finds
// it from any page.
std::string PageHead(const std::string& titleHtml, const RunFacts& facts) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n<title>";
  out += titleHtml;
  out += "</title>\n";
  if (!facts.webFeed.empty())
    out += "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files of " +
           BoardNameHtml(facts.bbsName) + "\" href=\"" + HtmlText(facts.webFeed) + "\">\n";
  out += "<style>\n";
  out += kWebStyle;
  out += "</style>\n</head>\n<body>\n";
  return out;
}

std::string SiteLinks() {
  return "<nav class=\"site\"><a href=\"index.html\">Index</a><a href=\"new.html\">New files</a>"
         "<a href=\"search.html\">Search</a></nav>\n";
}

std::string PageEnd() { return std::string("<script>") + kPageScript + "</script>\n</body>\n</html>\n"; }

std::string CreatedLine(const RunFacts& facts) {
  const std::string iso = IsoDateTime(facts.created);
  // The cut relies on 19 characters of date and time with the zone offset after them:
  // 2024-03-05T14:07:09+01:00 is shown as 2024-03-05 14:07:09 (UTC+01:00).
  std::string shown = iso.substr(0, 19);
  shown[10] = ' ';
  return "<p>Listing created on <time datetime=\"" + iso + "\">" + shown + " (UTC" + iso.substr(19) + ")</time> by " +
         kProgramText + "</p>\n";
}

void AppendFileCells(std::string& out, const ListedFile& file, std::string_view rowLink) {
  out += "<td>";
  if (!rowLink.empty()) {
    out += "<a href=\"";
    out += rowLink;
    out += "\">";
  }
  // Without a link the name is the cell's first text node, which the page script takes as the sort
  // key, so the marks have to come after it.
  AppendHtmlText(out, file.name);
  if (!rowLink.empty()) out += "</a>";
  if (file.marked) out += "<span class=\"mark\" title=\"Marked\">I</span>";
  if (file.privateFile) AppendMark(out, "private");
  if (file.isNew) AppendMark(out, "new");
  out += "<td><time datetime=\"";
  AppendIsoDate(out, file.date);
  out += "\">";
  AppendIsoDate(out, file.date);
  // The exact size goes into the attribute because the rounded text beside it could not be sorted
  // by.
  out += "</time><td data-bytes=\"";
  AppendNumber(out, file.size);
  out += "\">";
  AppendHumanSize(out, file.size);
  out += "<td>";
  out += GroupedNumber(file.downloads);
  out += "<td>";
  AppendHtmlText(out, file.description);
}

std::string FileHeadCells() {
  return "<th data-key=\"name\">Name</th><th data-key=\"date\">Date</th><th class=\"num\" data-key=\"size\">Size</th>"
         "<th class=\"num\" data-key=\"downloads\">Downloads</th><th>Description</th>";
}
