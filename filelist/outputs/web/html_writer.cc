#include "filelist/outputs/web/html_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "filelist/outputs/output_table.h"
#include "filelist/outputs/web/html_pages.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/program_exit.h"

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
  Rendered row;
  AppendFileRow(row.text, file);
  row.rows = 1;
  row.rowEnds.push_back(static_cast<uint32_t>(row.text.size()));
  HtmlAddRows(html, row);
}

// The pages are split between rows, where the render step says they end.
void HtmlAddRows(HtmlWriter& html, const Rendered& rows) {
  size_t row = 0, at = 0;
  while (row < rows.rows && !html.failed && html.inDir) {
    if (html.fd >= 0 && html.rowsOnPage >= html.pageSize) ClosePage(html);
    if (html.fd < 0) OpenPage(html);
    if (html.failed) return;
    const size_t take = std::min<size_t>(rows.rows - row, static_cast<size_t>(html.pageSize - html.rowsOnPage));
    row += take;
    const size_t end = rows.rowEnds[row - 1];
    Put(html, std::string_view(rows.text).substr(at, end - at));
    html.rowsOnPage += static_cast<int64_t>(take);
    at = end;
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

namespace {

void RenderRows(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  for (size_t i = 0; i < count; ++i) {
    AppendFileRow(out.text, ListedFileOf(records[i], rules));
    out.rowEnds.push_back(static_cast<uint32_t>(out.text.size()));
  }
  out.rows += count;
}

void Take(HtmlWriter& html, const SectionInfo& section, SinkPart part, const Rendered& text) {
  if (part == SinkPart::kBegin) HtmlBeginDirectory(html, {section.dir, *section.name, *section.stats});
  if (part == SinkPart::kRecords) HtmlAddRows(html, text);
  if (part == SinkPart::kEnd) HtmlEndDirectory(html);
}

std::string Open(const OutputContext& context, OpenOutput& out) {
  auto html = std::make_shared<HtmlWriter>();
  const std::string folder = context.options.html;
  std::string reason;
  if (!BeginHtml(*html, folder, context.options.htmlPageSize, reason)) {
    {
      const ConsoleAlert alert;
      ConsoleLine();
      ConsoleLine("Unable to write the web pages into " + folder);
    }
    ReportCause("cannot write the web pages into " + folder + ": " + reason);
    EndProgram(1);
  }
  out.head = [html](const RunFacts& facts) { SetHtmlFacts(*html, facts); };
  out.take = [html](const SectionInfo& section, SinkPart part, Rendered& text) { Take(*html, section, part, text); };
  out.finish = [html, folder] {
    OutputEnd end;
    std::string warning;
    if (!FinishHtml(*html, warning))
      end.warnings.push_back("cannot write the web pages into " + folder + ": " + html->reason);
    if (!warning.empty()) end.warnings.push_back("web pages in " + folder + ": " + warning);
    return end;
  };
  return "";
}

bool Check(const OutputContext& context) {
  ConsoleUtf8Line("Web pages go to      : " + context.options.html);
  return true;
}

}  // namespace

const OutputRow kWebOutput = {
    .name = "web pages",
    .target = &OutputOptions::html,
    .open = Open,
    .check = Check,
    .begin = nullptr,
    .records = RenderRows,
    .end = nullptr,
    .bytesPerRecord = 150,
    .ownThread = true,
    .countsNewFiles = false,
};
