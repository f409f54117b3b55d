/*
 * Works out which page numbers a bar shows, then renders them as links. PageNumbersShown yields
 * plain numbers with 0 for a gap, and PageNumberBar turns these into markup, asking pageName for
 * the addresses. Pages count from 1, and page must lie within pages.
 */
#include "filelist/outputs/web/page_numbers.h"

namespace {

// Pages on each side of the current one.
constexpr int64_t kNeighbours = 2;

// href and text go in as they stand, so they must be fit for HTML already; extra brings its own
// leading space.
std::string Link(const std::string& href, const std::string& text, const char* extra = "") {
  return "<a href=\"" + href + "\"" + extra + ">" + text + "</a>";
}

}  // namespace

// Page 10 of 20 gives 1, 0, 8 to 12, 0, 20; page 5 of 20 gives 1 to 7, 0, 20, since only page 2
// would be hidden at the front.
std::vector<int64_t> PageNumbersShown(int64_t page, int64_t pages) {
  std::vector<int64_t> shown;
  if (pages <= 1) return shown;
  const int64_t from = page - kNeighbours > 1 ? page - kNeighbours : 1;
  const int64_t to = page + kNeighbours < pages ? page + kNeighbours : pages;
  if (from > 1) shown.push_back(1);
  if (from > 3) shown.push_back(0);
  if (from == 3) shown.push_back(2);  // a gap of one page is that page
  for (int64_t n = from; n <= to; ++n) shown.push_back(n);
  if (to == pages - 2) shown.push_back(pages - 1);
  if (to < pages - 2) shown.push_back(0);
  if (to < pages) shown.push_back(pages);
  return shown;
}

std::string PageNumberBar(int64_t page, int64_t pages, const std::function<std::string(int64_t)>& pageName) {
  if (pages <= 1) return "";
  std::string out = "<nav class=\"pages\" aria-label=\"Pages\">";
  // At either end plain text takes the link's place, so pageName is not asked for page 0 or one
  // past the last.
  out += page > 1 ? Link(pageName(page - 1), "Previous", " rel=\"prev\"") : "<span class=\"off\">Previous</span>";
  for (const int64_t n : PageNumbersShown(page, pages)) {
    if (n == 0)
      out += "<span class=\"gap\">\u2026</span>";
    else if (n == page)
      out += "<strong class=\"current\">" + std::to_string(n) + "</strong>";
    else
      out += Link(pageName(n), std::to_string(n));
  }
  out += page < pages ? Link(pageName(page + 1), "Next", " rel=\"next\"") : "<span class=\"off\">Next</span>";
  out += "</nav>";
  return out;
}
