/*
 * Builds the pages of the newest files as strings of HTML. A page is NewPageStart, then its rows,
 * then NewPageEnd, put together by the caller. The start opens the table and the end closes it, so
 * both need the same page, pages and files.
 */
#include "filelist/outputs/web/new_page.h"

#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/html_text.h"
#include "filelist/outputs/web/page_numbers.h"
#include "filelist/outputs/web/page_parts.h"

std::string NewPageName(int64_t page) { return page <= 1 ? "new.html" : "new-" + std::to_string(page) + ".html"; }

namespace {

std::string Bar(int64_t page, int64_t pages) { return PageNumberBar(page, pages, NewPageName); }

// Completes the words "of the last": 1 gives "of the last day", 7 gives "of the last 7 days".
std::string DaysText(int days) { return days == 1 ? "day" : std::to_string(days) + " days"; }

}  // namespace

std::string NewPageStart(const RunFacts& facts, int64_t page, int64_t pages, int64_t files) {
  const std::string board = BoardNameHtml(facts.bbsName);
  std::string title = "New files \u2013 " + board;
  if (page > 1) title += " (page " + std::to_string(page) + ")";
  std::string out = PageHead(title, facts);
  out += "<header>\n" + SiteLinks() + "<p><a href=\"index.html\">" + board + "</a></p>\n<h1>New files</h1>\n<p>";
  out += files == 0 ? std::string("No file") : GroupedNumber(files) + (files == 1 ? " file" : " files");
  out += " of the last " + DaysText(facts.newDays) + ", newest first.</p>\n</header>\n";
  out += Bar(page, pages);
  out += "\n<main>\n";
  // Without files no table is opened, and NewPageEnd, given the same zero, closes none, so no rows
  // may come between.
  if (files == 0) return out + "<p>Nothing new: see the <a href=\"index.html\">index</a> for every directory.</p>\n";
  out +=
      "<div class=\"scroll\">\n<table class=\"files wide filterable sortable\">\n<thead><tr>"
      "<th data-key=\"directory\">Directory</th>" +
      FileHeadCells() + "</tr></thead>\n<tbody>\n";
  return out;
}

// Leaves the row open and its first cell without an end tag, which HTML allows before another
// cell; AppendNewFileRow adds the file's cells and closes the row.
void AppendNewRowStart(std::string& out, unsigned dir, std::string_view dirName) {
  out += "<tr><td><a href=\"";
  out += DirPageName(dir, 1);
  out += "\">";
  out += DirNameHtml(dir, dirName);
  out += "</a>";
}

void AppendNewFileRow(std::string& out, unsigned dir, std::string_view dirName, const std::string& rowLink,
                      const ListedFile& file) {
  AppendNewRowStart(out, dir, dirName);
  AppendFileCells(out, file, rowLink);
  out += "</tr>\n";
}

std::string NewPageEnd(int64_t page, int64_t pages, int64_t files) {
  std::string out;
  if (files > 0) out += "</tbody>\n</table>\n</div>\n";
  out += "</main>\n" + Bar(page, pages) + "\n" + PageEnd();
  return out;
}
