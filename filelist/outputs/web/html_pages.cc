#include "filelist/outputs/web/html_pages.h"

#include <cstdio>

#include "filelist/outputs/listing_head.h"
#include "filelist/outputs/web/html_text.h"
#include "filelist/outputs/web/row_anchor.h"

namespace {

const char kStyle[] =
    ":root{color-scheme:light dark;--fg:#1c1c1a;--bg:#fcfcfa;--line:#d8d8d2;--head:#ecece6;--link:#0b57b0;"
    "--mark:#8a4b00}\n"
    "@media (prefers-color-scheme:dark){:root{--fg:#e4e4e0;--bg:#171717;--line:#3b3b3b;--head:#262626;"
    "--link:#8cb8ff;--mark:#f2b55e}}\n"
    "body{margin:0 auto;max-width:76rem;padding:1rem;font:16px/1.45 system-ui,sans-serif;color:var(--fg);"
    "background:var(--bg)}\n"
    "a{color:var(--link)}\n"
    "h1{font-size:1.5rem;margin:.2rem 0 .4rem}h2{font-size:1.15rem;margin:1.4rem 0 .5rem}\n"
    ".scroll{overflow-x:auto;max-width:100%}\n"
    "table{border-collapse:collapse;min-width:100%}\n"
    "th,td{padding:.3rem .6rem;border-bottom:1px solid var(--line);text-align:left;vertical-align:top}\n"
    "thead th{background:var(--head);white-space:nowrap}\n"
    ".num{text-align:right;white-space:nowrap}\n"
    "table.files td:nth-child(-n+2){white-space:nowrap;font-family:ui-monospace,\"DejaVu Sans Mono\",monospace}\n"
    "table.files td:nth-child(3),table.files td:nth-child(4){text-align:right;white-space:nowrap}\n"
    "tfoot td{font-weight:bold}\n"
    "pre.logo{overflow-x:auto;line-height:1.15;font-family:ui-monospace,\"DejaVu Sans Mono\",monospace}\n"
    ".mark{font:bold .7em system-ui,sans-serif;border:1px solid currentColor;border-radius:.3em;"
    "padding:0 .3em;margin-left:.5em;color:var(--mark);text-transform:uppercase}\n"
    "nav.pages{margin:.8rem 0}nav.pages>*{margin-right:.9rem}.off{opacity:.55}\n"
    "input.filter{font:inherit;padding:.25rem .5rem;margin:.3rem 0 .6rem;width:min(24rem,100%)}\n";

// Hides the rows of the page's table that do not hold the filter's text.
const char kFilterScript[] =
    "(function(){var t=document.querySelector('table.filterable');if(!t)return;"
    "var f=document.createElement('input');f.type='search';f.className='filter';"
    "f.placeholder='Filter this page';f.setAttribute('aria-label','Filter this page');"
    "t.parentNode.parentNode.insertBefore(f,t.parentNode);"
    "f.addEventListener('input',function(){var q=f.value.toLowerCase(),r=t.tBodies[0].rows;"
    "for(var i=0;i<r.length;i++)r[i].hidden=q!==''&&r[i].textContent.toLowerCase().indexOf(q)<0;});})();";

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
    out += "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files of " + HtmlText(facts.bbsName) +
           "\" href=\"" + HtmlText(facts.webFeed) + "\">\n";
  out += "<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  return out;
}

std::string PageEnd() { return std::string("<script>") + kFilterScript + "</script>\n</body>\n</html>\n"; }

std::string CreatedLine(const RunFacts& facts) {
  const std::string iso = IsoDateTime(facts.created);
  std::string shown = iso;
  shown[10] = ' ';
  return "<p>Listing created on <time datetime=\"" + iso + "\">" + shown + "</time> by " + kProgramText + "</p>\n";
}

std::string Figures(const Counters& c) {
  return GroupedNumber(c.Files) + (c.Files == 1 ? " file, " : " files, ") + HumanSize(c.K * 1024) + ", " +
         GroupedNumber(c.Downloads) + (c.Downloads == 1 ? " download" : " downloads");
}

void AppendSummaryCells(std::string& out, const Counters& c) {
  out += "<td class=\"num\">" + GroupedNumber(c.Files) + "</td><td class=\"num\" data-kib=\"" + std::to_string(c.K) +
         "\">" + HumanSize(c.K * 1024) + "</td><td class=\"num\">" + GroupedNumber(c.Downloads) + "</td>";
}

std::string Link(const std::string& href, const char* text, const char* extra = "") {
  return "<a href=\"" + href + "\"" + extra + ">" + text + "</a>";
}

std::string Off(const char* text) { return std::string("<span class=\"off\">") + text + "</span>"; }

}  // namespace

std::string DirPageName(unsigned dir, int64_t page) {
  char name[48];
  if (page <= 1)
    std::snprintf(name, sizeof name, "dir-%03u.html", dir);
  else
    std::snprintf(name, sizeof name, "dir-%03u-%lld.html", dir, static_cast<long long>(page));
  return name;
}

std::string DirPageStart(const RunFacts& facts, const ListedDir& dir, int64_t page) {
  std::string title = "Directory: " + HtmlText(dir.name) + " \u2013 " + HtmlText(facts.bbsName);
  if (page > 1) title += " (page " + std::to_string(page) + ")";
  std::string out = PageHead(title, facts);
  out += "<header>\n<p><a href=\"index.html\">" + HtmlText(facts.bbsName) +
         "</a></p>\n<h1>Directory: " + HtmlText(dir.name) + "</h1>\n<p>" + Figures(dir.stats) + "</p>\n</header>\n";
  return out;
}

// The cells' end tags are left out where HTML5 lets a row do without them,
// and the columns are styled by their place instead of a class on each
// cell: a row is about half the bytes.
void AppendFileRow(std::string& out, const ListedFile& file, size_t* anchorEnd) {
  out += "<tr id=\"";
  AppendRowAnchorBase(out, file.name);
  if (anchorEnd != nullptr) *anchorEnd = out.size();
  out += "\"><td>";
  AppendHtmlText(out, file.name);
  if (file.privateFile) out += "<span class=\"mark\">private</span>";
  if (file.isNew) out += "<span class=\"mark\">new</span>";
  out += "<td><time datetime=\"";
  AppendIsoDate(out, file.date);
  out += "\">";
  AppendIsoDate(out, file.date);
  out += "</time><td data-bytes=\"";
  AppendNumber(out, file.size);
  out += "\">";
  AppendHumanSize(out, file.size);
  out += "<td>";
  AppendNumber(out, file.downloads);
  out += "<td>";
  AppendHtmlText(out, file.description);
  out += "</tr>\n";
}

std::string DirPageTableStart() {
  return "<main>\n<div class=\"scroll\">\n<table class=\"files filterable\">\n<thead><tr><th>Name</th><th>Date</th>"
         "<th class=\"num\">Size</th><th class=\"num\">Downloads</th><th>Description</th></tr></thead>\n<tbody>\n";
}

std::string DirPageTableEnd() { return "</tbody>\n</table>\n</div>\n</main>\n"; }

std::string DirPageEnd() { return PageEnd(); }

std::string DirPageNav(unsigned dir, int64_t page, int64_t pages) {
  std::string out = "<nav class=\"pages\">" + Link("index.html", "Index");
  if (page > 1) {
    out += Link(DirPageName(dir, 1), "First") + Link(DirPageName(dir, page - 1), "Previous", " rel=\"prev\"");
  } else {
    out += Off("First") + Off("Previous");
  }
  out += "<span>Page " + std::to_string(page) + " of " + std::to_string(pages) + "</span>";
  if (page < pages) {
    out += Link(DirPageName(dir, page + 1), "Next", " rel=\"next\"") + Link(DirPageName(dir, pages), "Last");
  } else {
    out += Off("Next") + Off("Last");
  }
  out += "</nav>";
  return out;
}

std::string IndexPage(const RunFacts& facts, const std::vector<bool>& hasPages) {
  const std::string board = HtmlText(facts.bbsName);
  std::string out = PageHead("Files of " + board, facts);
  out += "<header>\n<h1>" + board + "</h1>\n" + CreatedLine(facts) + "</header>\n<main>\n";
  if (!facts.logoLines.empty()) {
    out += "<pre class=\"logo\">";
    for (const Text& line : facts.logoLines) {
      AppendHtmlText(out, line);
      out += '\n';
    }
    out += "</pre>\n";
  }
  out +=
      "<h2>Summary of directories</h2>\n<div class=\"scroll\">\n<table class=\"summary filterable\">\n"
      "<thead><tr><th>Directory</th><th class=\"num\">Files</th><th class=\"num\">Size</th>"
      "<th class=\"num\">Downloads</th></tr></thead>\n<tbody>\n";
  for (const ListedDir& dir : facts.summary) {
    out += "<tr><td>";
    if (dir.number < hasPages.size() && hasPages[dir.number])
      out += "<a href=\"" + DirPageName(dir.number, 1) + "\">" + HtmlText(dir.name) + "</a>";
    else
      out += HtmlText(dir.name);
    out += "</td>";
    AppendSummaryCells(out, dir.stats);
    out += "</tr>\n";
  }
  const size_t listed = facts.summary.size();
  out += "</tbody>\n<tfoot><tr><td>" + std::to_string(listed) + (listed == 1 ? " directory" : " directories") + "</td>";
  AppendSummaryCells(out, SummarySums(facts.summary));
  out += "</tr></tfoot>\n</table>\n</div>\n";
  out += "<h2>Totals of " + board + "</h2>\n<p>" + std::to_string(facts.highestDir + 1) + " directories, " +
         Figures(facts.totals) + "</p>\n</main>\n";
  out += PageEnd();
  return out;
}
