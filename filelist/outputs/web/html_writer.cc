#include "filelist/outputs/web/html_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "filelist/board/file_dates.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/search_page.h"
#include "filelist/work/work_pool.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/dospath.h"

namespace {

constexpr size_t kFlushBytes = 1 << 16;
// Pages of a directory kept open until their navigation is put in; later
// ones are opened again for it.
constexpr size_t kPagesKeptOpen = 64;
// The threads writing the pages' files, a directory each in turn.
constexpr size_t kPageWriters = 2;

void Fail(HtmlWriter& html, const std::string& reason) {
  if (html.failed) return;
  html.failed = true;
  html.reason = reason;
}

void Flush(HtmlWriter& html) {
  if (!html.pageOpen || html.pending.empty()) return;
  html.written += static_cast<int64_t>(html.pending.size());
  AppendPageBytes(html.files, html.pages.back().id, std::move(html.pending));
  html.pending = std::string();
}

// Small texts are gathered; a large one goes out as it is, after them.
void Put(HtmlWriter& html, std::string_view text) {
  if (text.size() < kFlushBytes) {
    html.pending += text;
    if (html.pending.size() >= kFlushBytes) Flush(html);
    return;
  }
  Flush(html);
  if (html.pageOpen) AppendPageBytes(html.files, html.pages.back().id, std::string(text));
  html.written += static_cast<int64_t>(text.size());
}

// Rows' text where it lies in owner, handed on without a copy.
void PutRows(HtmlWriter& html, const std::shared_ptr<const std::string>& owner, size_t at, size_t end) {
  if (html.pageOpen)
    AppendPageBytes(html.files, html.pages.back().id, owner, std::string_view(*owner).substr(at, end - at));
  html.written += static_cast<int64_t>(end - at);
}

// The rows' text from `at` to `end`, the anchor ending at each place of
// `numbered` given its "-N". Short rows are gathered; otherwise, and when
// a directory of many repeated names cuts them into many pieces, the
// pieces are handed on where they lie.
void PutNumberedRows(HtmlWriter& html, const std::shared_ptr<const std::string>& owner, size_t at, size_t end,
                     const std::vector<std::pair<size_t, uint32_t>>& numbered) {
  if (numbered.empty() && end - at < kFlushBytes) return Put(html, std::string_view(*owner).substr(at, end - at));
  Flush(html);
  size_t from = at;
  for (const auto& [anchorEnd, number] : numbered) {
    PutRows(html, owner, from, anchorEnd);
    std::string text = "-" + std::to_string(number);
    html.written += static_cast<int64_t>(text.size());
    if (html.pageOpen) AppendPageBytes(html.files, html.pages.back().id, std::move(text));
    from = anchorEnd;
  }
  PutRows(html, owner, from, end);
}

int64_t Offset(const HtmlWriter& html) { return html.written + static_cast<int64_t>(html.pending.size()); }

void OpenPage(HtmlWriter& html) {
  const int64_t number = static_cast<int64_t>(html.pages.size()) + 1;
  HtmlPage page;
  page.name = DirPageName(html.dir.number, number);
  page.id = CreatePageFile(html.files, page.name);
  html.pages.push_back(page);
  html.pageOpen = true;
  html.written = 0;
  html.rowsOnPage = 0;
  Put(html, DirPageStart(html.facts, html.dir, number));
  html.pages.back().topNav = Offset(html);
  Put(html, std::string(kNavSlotBytes, ' ') + "\n" + DirPageTableStart());
}

void ClosePage(HtmlWriter& html) {
  if (!html.pageOpen) return;
  Put(html, DirPageTableEnd());
  html.pages.back().footNav = Offset(html);
  Put(html, std::string(kNavSlotBytes, ' ') + "\n" + DirPageEnd());
  Flush(html);
  ClosePageFile(html.files, html.pages.back().id, html.pages.size() <= kPagesKeptOpen);
  html.pageOpen = false;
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
  for (int64_t i = 0; i < count; ++i) {
    const HtmlPage& page = html.pages[static_cast<size_t>(i)];
    PutPageBytesAt(html.files, page.id, DirPageNav(html.dir.number, i + 1, count), page.topNav, page.footNav);
  }
  HandOnPageFiles(html.files);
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
  StopPageFiles(files);  // they write into the folder too
  StopExtrasLane(extras);
  AdoptPlaced(*this);  // so that a set given up takes them with it
}

bool BeginHtml(HtmlWriter& html, const std::string& folder, int64_t pageSize, std::string& reason) {
  html.pageSize = pageSize > 0 ? pageSize : 500;
  if (!BeginFolderSet(folder, html.folder, reason)) return false;
  const bool threads = WorkerThreads() > 1;
  StartPageFiles(html.files, html.folder, threads ? kPageWriters : 0);
  StartExtrasLane(html.extras, html.folder, html.pageSize, threads);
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
  NextPageWriter(html.files);
  html.pages.clear();
}

// The pages are split between rows, where the render step says they end.
void HtmlAddRows(HtmlWriter& html, Rendered& rows) {
  if (std::string reason; PageFilesFailed(html.files, reason)) Fail(html, reason);
  const auto text = std::make_shared<const std::string>(std::move(rows.text));
  size_t row = 0, at = 0;
  std::vector<std::pair<size_t, uint32_t>> renumbered;  // rows whose anchor took a number
  std::vector<std::pair<size_t, uint32_t>> numbered;    // on this page: where their anchors end
  while (row < rows.rows && !html.failed && html.inDir) {
    if (html.pageOpen && html.rowsOnPage >= html.pageSize) ClosePage(html);
    if (!html.pageOpen) OpenPage(html);
    if (html.failed) return;
    const size_t take = std::min<size_t>(rows.rows - row, static_cast<size_t>(html.pageSize - html.rowsOnPage));
    const size_t last = row + take;
    for (; row < last && row < rows.anchors.size(); ++row) {
      const Rendered::AnchorMark mark = rows.anchors[row];
      const size_t start = (row == 0 ? 0 : rows.rowEnds[row - 1]) + kFileRowAnchorAt;
      const uint32_t number =
          NextRowAnchorNumber(html.anchors, std::string_view(*text).substr(start, mark.end - start), mark.key);
      if (number == 0) continue;
      renumbered.emplace_back(row, number);
      numbered.emplace_back(mark.end, number);
    }
    row = last;
    const size_t end = rows.rowEnds[row - 1];
    PutNumberedRows(html, text, at, end, numbered);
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
  if (html.failed) return;
  ClosePage(html);
  if (html.pages.empty()) return;
  PutNavigation(html);
  if (html.dir.number < html.hasPages.size()) html.hasPages[html.dir.number] = true;
}

bool FinishHtml(HtmlWriter& html, std::string& warning) {
  HtmlEndDirectory(html);
  if (std::string reason; !FinishPageFiles(html.files, reason)) Fail(html, reason);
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
  const std::string_view base =
      std::string_view(out.text).substr(start + kFileRowAnchorAt, anchorEnd - start - kFileRowAnchorAt);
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
