#include "filelist/outputs/web/html_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "filelist/board/file_dates.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/search_page.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/dospath.h"
#include "shared/write_all.h"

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

// The rows' text from `at` to `end`, the anchor ending at each place of
// `numbered` given its "-N": the pieces are written where they lie, not
// gathered first, as a directory of many repeated names cuts its rows into
// many.
void PutNumberedRows(HtmlWriter& html, std::string_view text, size_t at, size_t end,
                     const std::vector<std::pair<size_t, uint32_t>>& numbered) {
  if (numbered.empty()) return Put(html, text.substr(at, end - at));
  Flush(html);
  std::string numbers;
  std::vector<size_t> numberEnds;
  for (const auto& place : numbered) {
    numbers += '-';
    numbers += std::to_string(place.second);
    numberEnds.push_back(numbers.size());
  }
  std::vector<iovec> pieces;
  size_t from = at, numberStart = 0;
  for (size_t i = 0; i < numbered.size(); ++i) {
    pieces.push_back({const_cast<char*>(text.data() + from), numbered[i].first - from});
    pieces.push_back({numbers.data() + numberStart, numberEnds[i] - numberStart});
    from = numbered[i].first;
    numberStart = numberEnds[i];
  }
  pieces.push_back({const_cast<char*>(text.data() + from), end - from});
  if (html.fd >= 0 && !WriteAllPieces(html.fd, pieces))
    Fail(html, html.pages.back().name + " cannot be written: " + std::strerror(errno));
  html.written += static_cast<int64_t>(end - at + numbers.size());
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

// A file of the set written whole: false (the writer failed) when it cannot be.
bool WriteSetPage(HtmlWriter& html, const std::string& name, std::string_view text) {
  std::string reason;
  const int fd = WriteWholeSetFile(html.folder, name, text, reason);
  if (fd < 0) {
    Fail(html, reason);
    return false;
  }
  QueueWriteback(html.writeback, fd);
  close(fd);
  return !html.failed;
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
    if (ok) QueueWriteback(html.writeback, fd);  // finished: on its way to the disk before the commit syncs it
    if (fd >= 0) close(fd);
    if (!ok) Fail(html, page.name + " cannot be written: " + std::strerror(error));
  }
  ClosePages(html);
}

// The files other outputs wrote into the set become its own (its manifest
// lists them) once they are there.
void AdoptPlaced(HtmlWriter& html) {
  if (html.folder.stagingFd < 0) return;
  for (const std::string& name : html.placed) {
    struct stat st {};
    if (fstatat(html.folder.stagingFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      html.folder.written.push_back(name);
      html.others.push_back({name, name, st.st_size});
    }
  }
  html.placed.clear();
}

}  // namespace

HtmlWriter::~HtmlWriter() {
  StopExtrasLane(extras);  // it writes into the folder too
  AdoptPlaced(*this);  // so that a set given up takes them with it
  if (fd >= 0) close(fd);
  ClosePages(*this);
}

bool BeginHtml(HtmlWriter& html, const std::string& folder, int64_t pageSize, std::string& reason) {
  html.pageSize = pageSize > 0 ? pageSize : 500;
  if (!BeginFolderSet(folder, html.folder, reason)) return false;
  StartExtrasLane(html.extras, html.folder, html.pageSize);
  return true;
}

void SetHtmlFacts(HtmlWriter& html, const RunFacts& facts) { html.facts = facts; }

// A directory that MBBS's order names again has its pages already: they
// are written once, and the index links every row of it to them.
void HtmlBeginDirectory(HtmlWriter& html, const ListedDir& dir) {
  html.dir = dir;
  html.inDir = !(dir.number < html.hasPages.size() && html.hasPages[dir.number]);
  ExtrasLaneBeginDirectory(html.extras, dir);
  ClearRowAnchors(html.anchors, static_cast<size_t>(std::max<int64_t>(dir.stats.Files, 0)));
  ClosePages(html);
  html.pages.clear();
}

// The pages are split between rows, where the render step says they end.
void HtmlAddRows(HtmlWriter& html, Rendered& rows) {
  size_t row = 0, at = 0;
  std::vector<std::pair<size_t, uint32_t>> renumbered;  // rows whose anchor took a number
  std::vector<std::pair<size_t, uint32_t>> numbered;    // on this page: where their anchors end
  while (row < rows.rows && !html.failed && html.inDir) {
    if (html.fd >= 0 && html.rowsOnPage >= html.pageSize) ClosePage(html);
    if (html.fd < 0) OpenPage(html);
    if (html.failed) return;
    const size_t take = std::min<size_t>(rows.rows - row, static_cast<size_t>(html.pageSize - html.rowsOnPage));
    const size_t last = row + take;
    for (; row < last && row < rows.anchors.size(); ++row) {
      const Rendered::AnchorMark mark = rows.anchors[row];
      const size_t start = (row == 0 ? 0 : rows.rowEnds[row - 1]) + kFileRowAnchorAt;
      const uint32_t number =
          NextRowAnchorNumber(html.anchors, std::string_view(rows.text).substr(start, mark.end - start), mark.key);
      if (number == 0) continue;
      renumbered.emplace_back(row, number);
      numbered.emplace_back(mark.end, number);
    }
    row = last;
    const size_t end = rows.rowEnds[row - 1];
    PutNumberedRows(html, rows.text, at, end, numbered);
    numbered.clear();
    html.rowsOnPage += static_cast<int64_t>(take);
    at = end;
  }
  if (html.failed || !html.inDir) return;
  ExtrasLaneTakeBlock(html.extras, std::move(rows.side), static_cast<int64_t>(rows.rows), std::move(renumbered));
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
  if (std::string reason; !FinishExtrasLane(html.extras, reason)) Fail(html, reason);
  AdoptPlaced(html);
  if (html.failed) {
    AbandonFolderSet(html.folder);
    return false;
  }
  if (html.setFiles)
    for (const WebSetFile& file : AwaitWebSetFiles(*html.setFiles)) {
      WriteSetPage(html, file.name, file.bytes);
      if (file.name == kWebSetFeedName)
        html.others.push_back({file.name, "The feed of new files (Atom)", static_cast<int64_t>(file.bytes.size())});
    }
  SearchIndex& search = html.extras.extras.search;
  const std::string last = SearchFinish(search);
  if (!last.empty()) WriteSetPage(html, SearchPartName(search.parts), last);
  if (!html.failed) WriteSetPage(html, kSearchPageName, SearchPage(html.facts, search.parts, html.pageSize));
  if (!html.failed)
    WriteNewPages(html.extras.extras, html.facts,
                  [&html](const std::string& name, const std::string& text) { return WriteSetPage(html, name, text); });
  if (!html.failed) WriteSetPage(html, "index.html", IndexPage(html.facts, html.hasPages, html.others));
  html.writeback.reset();  // every page's writeback started before the commit syncs them
  std::string reason;
  if (!html.failed && !CommitFolderSet(html.folder, reason, warning)) Fail(html, reason);
  if (html.failed) AbandonFolderSet(html.folder);
  return !html.failed;
}

void AppendRenderedRow(Rendered& out, const ListedFile& file, bool inNewWindow) {
  const size_t start = out.text.size();
  size_t anchorEnd = 0;
  AppendFileRow(out.text, file, &anchorEnd);
  const std::string_view base = std::string_view(out.text).substr(start + kFileRowAnchorAt, anchorEnd - start - kFileRowAnchorAt);
  out.anchors.push_back({static_cast<uint32_t>(anchorEnd), RowAnchorKey(base)});
  out.rowEnds.push_back(static_cast<uint32_t>(out.text.size()));
  AppendSideLines(out.side, file, inNewWindow, out.rows++);
}

namespace {

// The rows, and beside them the lines of the search and the newest files (web_extras.h).
void RenderRows(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  for (size_t i = 0; i < count; ++i) {
    const ListedRecord& record = records[i];
    AppendRenderedRow(out, ListedFileOf(record, rules),
                      IsNewFileDated(record.day, record.month, record.year, rules.newCutOff));
  }
}

void Take(HtmlWriter& html, const SectionInfo& section, SinkPart part, Rendered& text) {
  if (part == SinkPart::kBegin) HtmlBeginDirectory(html, {section.dir, *section.name, *section.stats});
  if (part == SinkPart::kRecords) HtmlAddRows(html, text);
  if (part == SinkPart::kEnd) HtmlEndDirectory(html);
}

// A name of the set's own: its pages, its index, its search and its
// index's parts, its newest files, its manifest.
bool OwnPageName(const std::string& name) {
  if (name == "index.html" || name == kManifestName || name == kSearchPageName || name == "new.html") return true;
  unsigned dir = 0;
  long long page = 0;
  char rest = 0;
  return std::sscanf(name.c_str(), "dir-%3u.htm%c", &dir, &rest) == 2 ||
         std::sscanf(name.c_str(), "dir-%3u-%lld.htm%c", &dir, &page, &rest) == 3 ||
         std::sscanf(name.c_str(), "new-%lld.htm%c", &page, &rest) == 2 ||
         std::sscanf(name.c_str(), "search-%lld.j%c", &page, &rest) == 2;
}

std::filesystem::path Normal(const std::string& path) {
  std::error_code error;
  std::filesystem::path normal = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  return error ? std::filesystem::path(path).lexically_normal() : normal;
}

// The host path a name leads to, its folders made or not yet.
std::string HostPathOf(const std::string& name) {
  if (const std::string host = ResolveForCreate(name); !host.empty()) return host;
  if (name.empty() || name[0] == '/') return name;
  const size_t separator = name.find_last_of("\\/");
  if (separator == std::string::npos || separator + 1 == name.size()) return "";
  const std::string folder = HostPathOf(name.substr(0, separator));
  return folder.empty() ? "" : folder + "/" + name.substr(separator + 1);
}

// Another output's target directly in the folder is created in the new set
// (and becomes part of it); one in a subfolder, or named like a page of
// the set, is refused.
std::string Place(HtmlWriter& html, const std::string& name, std::string& path) {
  const std::string host = HostPathOf(name);
  if (host.empty()) return "";
  const std::filesystem::path folder = Normal(html.folder.target), target = Normal(host);
  const std::string base = target.filename().string();
  if (target.parent_path() == folder) {
    if (OwnPageName(base)) return "it is named like one of the web pages in " + html.folder.target;
    path = html.folder.parent + "/" + html.folder.stagingName + "/" + base;
    html.placed.push_back(base);
    NoteSetFile(html.folder, base);
    return "";
  }
  const std::string inside = folder.string() + "/";
  if (target.string().compare(0, inside.size(), inside) == 0)
    return "it lies in a subfolder of the web folder " + html.folder.target;
  return "";
}

std::string Open(const OutputContext& context, OpenOutput& out) {
  auto html = std::make_shared<HtmlWriter>();
  const std::string folder = context.name;
  std::string reason;
  if (!BeginHtml(*html, folder, context.options.htmlPageSize, reason))
    return "cannot write the web pages into " + folder + ": " + reason;
  html->setFiles = context.webSet;
  // The other outputs are opened by now: the feed, when one is promised.
  out.head = [html](const RunFacts& facts) {
    SetHtmlFacts(*html, facts);
    if (WebSetFilePromised(*html->setFiles, kWebSetFeedName)) html->facts.webFeed = kWebSetFeedName;
  };
  out.take = [html](const SectionInfo& section, SinkPart part, Rendered& text) { Take(*html, section, part, text); };
  out.finish = [html, folder] {
    OutputEnd end;
    std::string warning;
    if (!FinishHtml(*html, warning))
      end.warnings.push_back("cannot write the web pages into " + folder + ": " + html->reason);
    if (!warning.empty()) end.warnings.push_back("web pages in " + folder + ": " + warning);
    return end;
  };
  out.place = [html](const std::string& name, std::string& path) { return Place(*html, name, path); };
  return "";
}

bool Check(const OutputContext& context) {
  std::string reason;
  if (CheckFolderSet(context.name, reason))
    ConsoleUtf8Line("Web pages go to      : " + context.name);
  else
    ReportWarning("cannot write the web pages into " + context.name + ": " + reason);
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
    .from = nullptr,
    .convert = nullptr,
    .bytesPerRecord = 250,
    .ownThread = true,
    .countsNewFiles = true,  // the newest files' pages
    .holdsFiles = true,
};
