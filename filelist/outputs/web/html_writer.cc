#include "filelist/outputs/web/html_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "filelist/outputs/web/html_pages.h"

namespace {

constexpr size_t kFlushBytes = 1 << 16;
// Pages of a directory kept open until their navigation is put in; later
// ones are opened again for it.
constexpr size_t kPagesKeptOpen = 64;

void Fail(HtmlWriter& html, const std::string& reason) {
  if (html.failed) return;
  html.failed = true;
  html.reason = reason;
}

bool WriteAll(int fd, const char* data, size_t size, int64_t offset) {
  while (size > 0) {
    const ssize_t n = offset >= 0 ? pwrite(fd, data, size, offset) : write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

void Flush(HtmlWriter& html) {
  if (html.fd < 0 || html.pending.empty()) return;
  if (!WriteAll(html.fd, html.pending.data(), html.pending.size(), -1))
    Fail(html, html.pages.back().name + " cannot be written: " + std::strerror(errno));
  html.written += static_cast<int64_t>(html.pending.size());
  html.pending.clear();
}

// Small texts are gathered; a large one goes out as it is, after them.
void Put(HtmlWriter& html, std::string_view text) {
  if (text.size() < kFlushBytes) {
    html.pending += text;
    if (html.pending.size() >= kFlushBytes) Flush(html);
    return;
  }
  Flush(html);
  if (html.fd >= 0 && !WriteAll(html.fd, text.data(), text.size(), -1))
    Fail(html, html.pages.back().name + " cannot be written: " + std::strerror(errno));
  html.written += static_cast<int64_t>(text.size());
}

int64_t Offset(const HtmlWriter& html) { return html.written + static_cast<int64_t>(html.pending.size()); }

bool CreatePage(HtmlWriter& html, const std::string& name, int& fd) {
  std::string reason;
  fd = CreateSetFile(html.folder, name, reason);
  if (fd < 0) Fail(html, reason);
  return fd >= 0;
}

void OpenPage(HtmlWriter& html) {
  const int64_t number = static_cast<int64_t>(html.pages.size()) + 1;
  HtmlPage page;
  page.name = DirPageName(html.dir.number, number);
  if (!CreatePage(html, page.name, html.fd)) return;
  html.written = 0;
  html.rowsOnPage = 0;
  Put(html, DirPageStart(html.facts, html.dir, number));
  page.topNav = Offset(html);
  Put(html, std::string(kNavSlotBytes, ' ') + "\n" + DirPageTableStart());
  html.pages.push_back(page);
}

void ClosePage(HtmlWriter& html) {
  if (html.fd < 0) return;
  Put(html, DirPageTableEnd());
  html.pages.back().footNav = Offset(html);
  Put(html, std::string(kNavSlotBytes, ' ') + "\n" + DirPageEnd());
  Flush(html);
  QueueWriteback(html.writeback, html.fd);
  if (html.pages.size() <= kPagesKeptOpen)
    html.pages.back().fd = html.fd;
  else
    close(html.fd);
  html.fd = -1;
}

void ClosePages(HtmlWriter& html) {
  for (HtmlPage& page : html.pages)
    if (page.fd >= 0) {
      close(page.fd);
      page.fd = -1;
    }
}

// The navigation of every page of the directory, now that their number is known.
void PutNavigation(HtmlWriter& html) {
  const int64_t count = static_cast<int64_t>(html.pages.size());
  for (int64_t i = 0; i < count && !html.failed; ++i) {
    HtmlPage& page = html.pages[static_cast<size_t>(i)];
    const std::string nav = DirPageNav(html.dir.number, i + 1, count);
    const int fd =
        page.fd >= 0 ? page.fd : openat(html.folder.stagingFd, page.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    page.fd = -1;
    const bool ok = fd >= 0 && WriteAll(fd, nav.data(), nav.size(), page.topNav) &&
                    WriteAll(fd, nav.data(), nav.size(), page.footNav);
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!ok) Fail(html, page.name + " cannot be written: " + std::strerror(error));
  }
  ClosePages(html);
}

}  // namespace

HtmlWriter::~HtmlWriter() {
  if (fd >= 0) close(fd);
  ClosePages(*this);
}

bool BeginHtml(HtmlWriter& html, const std::string& folder, int64_t pageSize, std::string& reason) {
  html.pageSize = pageSize > 0 ? pageSize : 500;
  return BeginFolderSet(folder, html.folder, reason);
}

void SetHtmlFacts(HtmlWriter& html, const RunFacts& facts) { html.facts = facts; }

void HtmlBeginDirectory(HtmlWriter& html, const ListedDir& dir) {
  html.dir = dir;
  html.inDir = true;
  ClosePages(html);
  html.pages.clear();
}

void HtmlAddFile(HtmlWriter& html, const ListedFile& file) {
  std::string row;
  AppendFileRow(row, file);
  HtmlAddRows(html, row);
}

// Each row is one line: the pages are split between lines.
void HtmlAddRows(HtmlWriter& html, std::string_view rows) {
  while (!rows.empty() && !html.failed && html.inDir) {
    if (html.fd >= 0 && html.rowsOnPage >= html.pageSize) ClosePage(html);
    if (html.fd < 0) OpenPage(html);
    if (html.failed) return;
    size_t end = 0;
    while (end < rows.size() && html.rowsOnPage < html.pageSize) {
      const size_t lineEnd = rows.find('\n', end);
      end = lineEnd == std::string_view::npos ? rows.size() : lineEnd + 1;
      ++html.rowsOnPage;
    }
    Put(html, rows.substr(0, end));
    rows.remove_prefix(end);
  }
}

void HtmlEndDirectory(HtmlWriter& html) {
  if (!html.inDir) return;
  html.inDir = false;
  if (html.failed) return ClosePages(html);
  ClosePage(html);
  if (html.pages.empty()) return;
  PutNavigation(html);
  if (html.dir.number < html.hasPages.size()) html.hasPages[html.dir.number] = true;
}

bool FinishHtml(HtmlWriter& html, std::string& warning) {
  HtmlEndDirectory(html);
  if (html.failed) {
    AbandonFolderSet(html.folder);
    return false;
  }
  int fd = -1;
  if (CreatePage(html, "index.html", fd)) {
    const std::string page = IndexPage(html.facts, html.hasPages);
    if (!WriteAll(fd, page.data(), page.size(), -1))
      Fail(html, std::string("index.html cannot be written: ") + std::strerror(errno));
    close(fd);
  }
  html.writeback.reset();  // every page's writeback started before the one sync
  std::string reason;
  if (!html.failed && !CommitFolderSet(html.folder, reason, warning)) Fail(html, reason);
  if (html.failed) AbandonFolderSet(html.folder);
  return !html.failed;
}
