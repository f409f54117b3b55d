/*
 * Builds the catalogue's index and directory pages as strings and writes no files itself. A
 * directory page is made in pieces that the writer joins in order: the start, a blank navigation
 * slot, the table's start, the rows, the table's end, a second slot and the page's end. The
 * elements that the table's start opens are closed by its end, so the two must change together.
 * The index is built in one call.
 */
#include "filelist/outputs/web/html_pages.h"

#include <cstdio>

#include "filelist/outputs/web/html_text.h"
#include "filelist/outputs/web/page_numbers.h"
#include "filelist/outputs/web/page_parts.h"
#include "filelist/outputs/web/row_anchor.h"

namespace {

// A size counted in K, as the FILELIST counts it (each file rounded to the
// nearest K): files smaller than half a K count 0, which is not "0 B".
std::string KSize(const Counters& c) { return c.K == 0 && c.Files > 0 ? "&lt; 1 KiB" : HumanSize(c.K * 1024); }

// The result is finished HTML, since KSize may return an entity, so it must not be escaped again.
// One file of 3 K with 1234 downloads gives "1 file, 3.0 KiB, 1,234 downloads".
std::string Figures(const Counters& c) {
  return GroupedNumber(c.Files) + (c.Files == 1 ? " file, " : " files, ") + KSize(c) + ", " +
         GroupedNumber(c.Downloads) + (c.Downloads == 1 ? " download" : " downloads");
}

// data-kib holds the bare count of K, so it is 0 where the cell reads "< 1 KiB". The three cells
// must match the last three columns of IndexPage's table, whose rows and foot both use them.
void AppendSummaryCells(std::string& out, const Counters& c) {
  out += "<td class=\"num\">" + GroupedNumber(c.Files) + "</td><td class=\"num\" data-kib=\"" + std::to_string(c.K) +
         "\">" + KSize(c) + "</td><td class=\"num\">" + GroupedNumber(c.Downloads) + "</td>";
}

}  // namespace

// OwnPageName in html_writer.cc scans for this pattern to refuse other outputs such names, so a
// change here needs one there.
std::string DirPageName(unsigned dir, int64_t page) {
  char name[48];
  if (page <= 1)
    std::snprintf(name, sizeof name, "dir-%03u.html", dir);
  else
    std::snprintf(name, sizeof name, "dir-%03u-%lld.html", dir, static_cast<long long>(page));
  return name;
}

// The length varies with the names, so the writer measures where the top navigation goes after
// adding this text.
std::string DirPageStart(const RunFacts& facts, const ListedDir& dir, int64_t page) {
  const std::string name = DirNameHtml(dir.number, dir.name);
  std::string title = "Directory: " + name + " \u2013 " + BoardNameHtml(facts.bbsName);
  if (page > 1) title += " (page " + std::to_string(page) + ")";
  std::string out = PageHead(title, facts);
  out += "<header>\n" + SiteLinks() + "<p><a href=\"index.html\">" + BoardNameHtml(facts.bbsName) +
         "</a></p>\n<h1>Directory: " + name + "</h1>\n<p>" + Figures(dir.stats) + "</p>\n</header>\n";
  return out;
}

// The opening text up to the quote is kFileRowAnchorAt (8) bytes long; the writer finds the anchor
// by that count, so both must change together.
void AppendFileRow(std::string& out, const ListedFile& file, size_t* anchorEnd) {
  out += "<tr id=\"";
  AppendRowAnchorBase(out, file.name);
  // Counted from the start of out, not of the row, and taken before the closing quote, so that a
  // "-N" put in here later still falls inside the id.
  if (anchorEnd != nullptr) *anchorEnd = out.size();
  out += "\">";
  AppendFileCells(out, file);
  out += "</tr>\n";
}

std::string DirPageTableStart() {
  return "<main>\n<div class=\"scroll\">\n<table class=\"files filterable sortable\">\n<thead><tr>" + FileHeadCells() +
         "</tr></thead>\n<tbody>\n";
}

std::string DirPageTableEnd() { return "</tbody>\n</table>\n</div>\n</main>\n"; }

std::string DirPageEnd() { return PageEnd(); }

// The result must fit in kNavSlotBytes, because it is put over blanks that the rest of the page
// already follows.
std::string DirPageNav(unsigned dir, int64_t page, int64_t pages) {
  return PageNumberBar(page, pages, [dir](int64_t n) { return DirPageName(dir, n); });
}

namespace {

// UTF-8 text (a host file name) as HTML text.
std::string Utf8Html(const std::string& text) {
  // Going byte by byte is enough: in UTF-8 every byte of a multi-byte character is 128 or more, so
  // none can match these ASCII signs.
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (c == '\'')
      out += "&#39;";
    else
      out += c;
  }
  return out;
}

// With no outputs the heading is left out too. The name is escaped as a link and the label as
// text, since a label can be a host file name.
std::string OutputsList(const std::vector<OutputLink>& outputs) {
  if (outputs.empty()) return "";
  std::string out = "<h2>The list in other forms</h2>\n<ul class=\"outputs\">\n";
  for (const OutputLink& link : outputs)
    out += "<li><a href=\"" + UrlEscaped(link.name) + "\">" + Utf8Html(link.label) + "</a> (" + HumanSize(link.bytes) +
           ")</li>\n";
  return out + "</ul>\n";
}

}  // namespace

std::string SearchForm() {
  return "<form class=\"search\" action=\"search.html\" role=\"search\"><input type=\"search\" name=\"q\" id=\"q\" "
         "aria-label=\"Search every directory\" placeholder=\"Search every directory\" required>"
         "<button type=\"submit\">Search</button></form>\n";
}

// FinishHtml calls this after the directories are done, when hasPages and the outputs are
// complete.
std::string IndexPage(const RunFacts& facts, const std::vector<bool>& hasPages,
                      const std::vector<OutputLink>& outputs) {
  const std::string board = BoardNameHtml(facts.bbsName);
  std::string out = PageHead("Files of " + board, facts);
  out += "<header>\n" + SiteLinks() + "<h1>" + board + "</h1>\n" + CreatedLine(facts) + SearchForm() +
         "</header>\n<main>\n";
  if (!facts.logoLines.empty()) {
    out += "<pre class=\"logo\">";
    for (const Text& line : facts.logoLines) {
      AppendHtmlText(out, line);
      out += '\n';
    }
    out += "</pre>\n";
  }
  out +=
      "<h2>Summary of directories</h2>\n<p><a href=\"new.html\">The newest files</a></p>\n<div class=\"scroll\">\n"
      "<table class=\"summary filterable\">\n"
      "<thead><tr><th>Directory</th><th class=\"num\">Files</th><th class=\"num\">Size</th>"
      "<th class=\"num\">Downloads</th></tr></thead>\n<tbody>\n";
  for (const ListedDir& dir : facts.summary) {
    out += "<tr><td>";
    const std::string name = DirNameHtml(dir.number, dir.name);
    // The size is tested first because a directory's number may lie beyond hasPages; such a
    // directory is shown without a link.
    if (dir.number < hasPages.size() && hasPages[dir.number])
      out += "<a href=\"" + DirPageName(dir.number, 1) + "\">" + name + "</a>";
    else
      out += name;
    out += "</td>";
    AppendSummaryCells(out, dir.stats);
    out += "</tr>\n";
  }
  // This counts the rows listed, and the foot sums just those; the totals below come from the
  // facts and may differ.
  const size_t listed = facts.summary.size();
  out += "</tbody>\n<tfoot><tr><td>" + std::to_string(listed) + (listed == 1 ? " directory" : " directories") + "</td>";
  AppendSummaryCells(out, SummarySums(facts.summary));
  out += "</tr></tfoot>\n</table>\n</div>\n";
  // Directory numbers start at 0, so a highest number of 11 gives 12 directories.
  out += "<h2>Totals of " + board + "</h2>\n<p>" + std::to_string(facts.highestDir + 1) + " directories, " +
         Figures(facts.totals) + "</p>\n" + OutputsList(outputs) + "</main>\n";
  out += PageEnd();
  return out;
}
