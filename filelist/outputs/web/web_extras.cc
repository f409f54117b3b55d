/*
 * Carries what the search index and the newest files' pages need from the rendering of rows to the
 * listing's order. AppendSideLines writes it as lines of text knowing only a row's place in its
 * block; ExtrasTakeBlock reads them back once the rows before are counted and repeated names are
 * numbered. Each directory has to be begun before its blocks, and the blocks taken in order.
 * WriteNewPages comes last, when all new rows are collected.
 */
#include "filelist/outputs/web/web_extras.h"

#include <algorithm>
#include <charconv>

#include "filelist/outputs/web/new_page.h"
#include "filelist/outputs/web/page_parts.h"
#include "filelist/outputs/web/row_anchor.h"

namespace {

// True when escaping would leave the name as it is, so that its base anchor is simply "f-" and the
// name. The set of characters has to match PlainAnchorByte in row_anchor.cc.
bool PlainName(std::string_view name) {
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

// Reads a number and moves text past it and one space after it. Without digits at the front it
// gives 0 and leaves them unread.
int64_t NumberAt(std::string_view& text) {
  int64_t n = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), n);
  text.remove_prefix(static_cast<size_t>(result.ptr - text.data()));
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return n;
}

// One new file's line of the side text, made a row of the newest files' pages.
NewFileRow NewRowOf(const WebExtras& extras, std::string_view line, int64_t blockStart,
                    const std::vector<std::pair<size_t, uint32_t>>& renumbered) {
  // With 1000 rows before the block, row 20 is at position 1020; at 500 files a page its link goes
  // to page 3. If renumbered holds 20 with number 2, the anchor ends in "-2".
  const int64_t inBlock = NumberAt(line);
  const int64_t position = blockStart + inBlock;
  NewFileRow row;
  row.date = static_cast<int32_t>(NumberAt(line));
  row.order = 0;
  const size_t tab = line.find('\t');
  std::string anchor(line.substr(0, tab));
  for (const auto& [row, number] : renumbered)
    if (static_cast<int64_t>(row) == inBlock) anchor += "-" + std::to_string(number);
  const std::string_view cells = line.substr(tab + 1);
  // The one slot byte stands inside the name's href, so the finished link replaces it in place.
  const size_t slot = cells.find(kLinkSlot);
  AppendNewRowStart(row.html, extras.dir, extras.dirName);
  row.html.append(cells.substr(0, slot));
  row.html += RowLink(extras.dir, position, extras.pageSize, anchor);
  row.html.append(cells.substr(slot + 1));
  row.html += "</tr>\n";
  return row;
}

}  // namespace

void AppendSideLines(std::string& side, const ListedFile& file, bool inNewWindow, size_t position) {
  const bool plain = PlainName(file.name);
  std::string anchor;
  // The base is needed for the search entry of a name with escapes, and for the "N" line of any
  // new file.
  if (!plain || inNewWindow) AppendRowAnchorBase(anchor, file.name);
  side += 'S';
  // The entry brings its own line end, which closes the "S" line.
  AppendSearchEntry(side, file, plain ? std::string_view() : std::string_view(anchor));
  if (!inNewWindow) return;
  side += 'N';
  AppendNumber(side, static_cast<int64_t>(position));
  side += ' ';
  AppendNumber(side, static_cast<int64_t>(file.date.year) * 10000 + file.date.month * 100 + file.date.day);
  side += ' ';
  side += anchor;
  side += '\t';
  AppendFileCells(side, file, std::string_view(&kLinkSlot, 1));
  side += '\n';
}

void ExtrasBeginDirectory(WebExtras& extras, const ListedDir& dir) {
  extras.dir = dir.number;
  extras.dirName = dir.name;
  extras.rowsOfDir = 0;
  SearchBeginDirectory(extras.search, dir);
}

void ExtrasTakeBlock(WebExtras& extras, std::string_view side, int64_t rows,
                     const std::vector<std::pair<size_t, uint32_t>>& renumbered, std::vector<std::string>& parts) {
  while (!side.empty()) {
    const size_t end = side.find('\n');
    const std::string_view line = side.substr(0, end);
    side.remove_prefix(end == std::string_view::npos ? side.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == 'S') SearchAddEntry(extras.search, line.substr(1), parts);
    if (line.front() != 'N') continue;
    NewFileRow row = NewRowOf(extras, line.substr(1), extras.rowsOfDir, renumbered);
    // The place in newRows serves as the listing's order, as rows are added in that order and
    // sorted only at the end.
    row.order = static_cast<int64_t>(extras.newRows.size());
    extras.newRows.push_back(std::move(row));
  }
  // Added after the loop, because every line of the block counts from the same start.
  extras.rowsOfDir += rows;
}

void WriteNewPages(WebExtras& extras, const RunFacts& facts,
                   const std::function<bool(const std::string& name, const std::string& text)>& write) {
  std::vector<NewFileRow>& rows = extras.newRows;
  std::sort(rows.begin(), rows.end(), [](const NewFileRow& a, const NewFileRow& b) {
    // std::sort does not keep equal elements in order, so the listing's order has to settle rows
    // of one day.
    return a.date != b.date ? a.date > b.date : a.order < b.order;
  });
  const int64_t files = static_cast<int64_t>(rows.size());
  const int64_t size = extras.pageSize > 0 ? extras.pageSize : 500;
  // Rounds up: 1001 files at 500 a page make 3 pages. No files still make one page.
  const int64_t pages = files == 0 ? 1 : (files + size - 1) / size;
  for (int64_t page = 1; page <= pages; ++page) {
    std::string text = NewPageStart(facts, page, pages, files);
    const int64_t last = std::min(files, page * size);
    for (int64_t i = (page - 1) * size; i < last; ++i) text += rows[static_cast<size_t>(i)].html;
    text += NewPageEnd(page, pages, files);
    if (!write(NewPageName(page), text)) return;
  }
}
