// The file work of the directories' pages, done on lanes of their own. The
// thread that lays the pages out (html_writer.h) gathers each directory's
// creates, writes and closes into batches and hands them to one writer, a
// directory to each writer in turn, so that the system's copies of
// neighbouring directories' pages are made side by side while the next
// rows are laid out. A writer does its batches in the order given; a
// failure is kept and read by the thread laying out the pages.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/outputs/web/folder_swap.h"

using PageId = uint64_t;

struct PageOp {
  enum class Kind : uint8_t { kCreate, kAppend, kClose, kPutAt };
  Kind kind = Kind::kAppend;
  bool keepOpen = false;  // kClose: the descriptor is kept for kPutAt
  PageId page = 0;
  std::string text;        // kCreate: the name; kAppend: bytes copied; kPutAt: the bytes
  std::string_view bytes;  // kAppend: bytes where they lie, in one of the batch's owners
  int64_t at[2] = {0, 0};  // kPutAt: where the bytes go
};

struct PageBatch {
  std::vector<PageOp> ops;
  std::vector<std::shared_ptr<const std::string>> owners;
  size_t bytes = 0;
};

struct PageFileWriter;
struct PageFileWriterStop {
  void operator()(PageFileWriter* writer) const;  // drops what waits, closes what it holds
};

struct PageFiles {
  FolderSet* folder = nullptr;
  // Empty: the work is done on the caller's thread as each batch is handed on.
  std::vector<std::unique_ptr<PageFileWriter, PageFileWriterStop>> writers;
  std::unique_ptr<PageFileWriter, PageFileWriterStop> here;  // the one that does it then
  size_t current = 0;                                        // the writer of the directory being written
  PageBatch batch;
  PageId nextPage = 0;
  std::atomic<bool> failed{false};
  std::mutex lock;     // guards reason
  std::string reason;  // the first failure
  PageFiles() = default;
  PageFiles(const PageFiles&) = delete;
  PageFiles& operator=(const PageFiles&) = delete;
};

void StartPageFiles(PageFiles& files, FolderSet& folder, size_t writers);
// A new directory: its pages go to the next writer.
void NextPageWriter(PageFiles& files);
PageId CreatePageFile(PageFiles& files, const std::string& name);
// Bytes for the page's end: copied, or used where they lie in owner.
void AppendPageBytes(PageFiles& files, PageId page, std::string bytes);
void AppendPageBytes(PageFiles& files, PageId page, const std::shared_ptr<const std::string>& owner,
                     std::string_view bytes);
// The page as written so far starts for the disk; its descriptor is kept
// for PutPageBytesAt, or closed.
void ClosePageFile(PageFiles& files, PageId page, bool keepOpen);
// bytes at both places of the page, which is then finished: started for
// the disk and closed.
void PutPageBytesAt(PageFiles& files, PageId page, std::string bytes, int64_t first, int64_t second);
// Hands what was gathered to the directory's writer.
void HandOnPageFiles(PageFiles& files);
// True once something failed, with the reason.
bool PageFilesFailed(PageFiles& files, std::string& reason);
// Hands on the rest and waits for the writers; false with the first failure.
bool FinishPageFiles(PageFiles& files, std::string& reason);
// Drops what still waits and waits for the writers (a set given up).
void StopPageFiles(PageFiles& files);
