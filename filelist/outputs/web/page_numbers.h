// The page-number bar of a paged list: the first and the last page, the
// current one with two on each side, gaps shown as "…", and Previous and
// Next. A list of one page has no bar.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The pages the bar shows, in order; 0 stands for a gap.
std::vector<int64_t> PageNumbersShown(int64_t page, int64_t pages);

// The bar as a <nav> element, empty for a single page. pageName gives the
// file name of page n (1 = the first).
std::string PageNumberBar(int64_t page, int64_t pages, const std::function<std::string(int64_t)>& pageName);
