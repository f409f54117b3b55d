// The web catalogue in a folder: index.html and one page (or several of at
// most pageSize files) per listed directory, written as the directories are
// listed, the search index's parts as they fill, then the newest files'
// pages (new.html, ...), search.html and the index, all swapped in as a
// whole at the end (folder_swap.h). After a
// failure the writer takes no more and the folder stays as it was.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/outputs/output_row.h"
#include "filelist/outputs/rendition.h"
#include "filelist/outputs/web/extras_lane.h"
#include "filelist/outputs/web/folder_swap.h"
#include "filelist/outputs/web/html_pages.h"
#include "filelist/outputs/web/page_files.h"
#include "filelist/outputs/web/row_anchor.h"
#include "filelist/outputs/web/web_set_files.h"
#include "shared/writeback_queue.h"

struct HtmlPage {
  std::string name;
  PageId id = 0;                    // its file's work (page_files.h)
  int64_t topNav = 0, footNav = 0;  // where the navigation goes
};

struct HtmlWriter {
  FolderSet folder;
  int64_t pageSize = 500;
  RunFacts facts;
  std::vector<bool> hasPages = std::vector<bool>(256, false);
  // The directory being written.
  ListedDir dir;
  bool inDir = false;
  std::vector<HtmlPage> pages;
  PageFiles files;        // the pages' files, written on threads of their own
  bool pageOpen = false;  // the last of pages is being written
  std::string pending;    // handed to files when it grows large, and at the page's end
  int64_t written = 0;    // bytes of the page already handed on
  int64_t rowsOnPage = 0;
  RowAnchors anchors;                     // the directory's row anchors so far
  std::shared_ptr<WebSetFiles> setFiles;  // what other outputs add to the set
  WritebackQueueHandle writeback;         // finished pages start for the disk in the background
  std::vector<std::string> placed;        // other outputs' files to be made part of the set
  ExtrasLane extras;                      // the search index and the newest files, as the rows come
  std::vector<OutputLink> others;         // the files of the set other outputs made, for the index
  bool failed = false;
  std::string reason;  // why it failed
  HtmlWriter() = default;
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;
  ~HtmlWriter();
};

// Checks the folder and prepares the new set (BeginFolderSet); false with a
// reason when the run must not go on.
bool BeginHtml(HtmlWriter& html, const std::string& folder, int64_t pageSize, std::string& reason);
void SetHtmlFacts(HtmlWriter& html, const RunFacts& facts);
void HtmlBeginDirectory(HtmlWriter& html, const ListedDir& dir);
// A file's row as the web row renders it into a block: the row
// (AppendFileRow), its anchor's end and key, and its side lines
// (web_extras.h) at its position among the block's rows.
void AppendRenderedRow(Rendered& out, const ListedFile& file, bool inNewWindow);
// Rows made by AppendRenderedRow, as they come; the anchor of a name met
// again in the directory gets its number. The side text is handed on.
void HtmlAddRows(HtmlWriter& html, Rendered& rows);
void HtmlEndDirectory(HtmlWriter& html);
// The index and the files other outputs add, then the swap. False with
// html.reason when anything failed;
// warning names what of the old set could not be removed.
bool FinishHtml(HtmlWriter& html, std::string& warning);
