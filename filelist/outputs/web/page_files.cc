/*
 * Turns the page calls into operations gathered in one batch, which goes to the current writer
 * when it is large enough, when the directory changes or at the end. Do then carries the batch
 * out, on the writer's lane or, without writers, on the caller's thread. Each writer keeps its own
 * table of open pages, so a page's operations must all reach the same writer, in order. The first
 * failure is shared through PageFiles and stops the work of every writer. StartPageFiles comes
 * before the other calls.
 */
#include "filelist/outputs/web/page_files.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "shared/lane.h"
#include "shared/write_all.h"
#include "shared/writeback_queue.h"

namespace {

// A batch is handed on once it holds this many bytes: fewer hand-overs
// (each wakes a writer) against more held.
constexpr size_t kBatchBytes = 512u << 10;
// What may wait for one writer.
constexpr size_t kWriterBytesAhead = 2u << 20;

// fd is -1 once the page is closed or when it could not be created; the name stays so that PutAt
// can open the file again.
struct OpenPage {
  int fd = -1;
  std::string name;
};

}  // namespace

struct PageFileWriter {
  LaneHandle lane;  // null: the caller's thread does the work
  PageFiles* files = nullptr;
  std::unordered_map<PageId, OpenPage> open;
  // Finished pages start for the disk on a thread of their own: starting
  // it costs the writer as much as a page's writes.
  WritebackQueueHandle writeback;
};

// The lane goes first because its work uses the open pages and the writeback queue; only then can
// the descriptors be closed and the writer deleted.
void PageFileWriterStop::operator()(PageFileWriter* writer) const {
  writer->lane.reset();
  writer->writeback.reset();
  for (auto& [id, page] : writer->open)
    if (page.fd >= 0) close(page.fd);
  delete writer;
}

namespace {

// Keeps the first failure only. The reason is stored before the flag is set, so a thread that sees
// the flag finds the reason in place.
void Failed(PageFiles& files, const std::string& reason) {
  const std::lock_guard<std::mutex> hold(files.lock);
  if (files.failed) return;
  files.reason = reason;
  files.failed = true;
}

void FailedWriting(PageFiles& files, const OpenPage& page, int error) {
  Failed(files, page.name + " cannot be written: " + std::strerror(error));
}

// Writes the run of appends to one page that begins at ops[i]; returns
// the index after it.
size_t WriteAppends(PageFileWriter& writer, const std::vector<PageOp>& ops, size_t i) {
  // Neighbouring appends to one page become one gathered write: two appends to page 4 followed by
  // its close give two pieces, and the index of the close is returned.
  const PageId id = ops[i].page;
  std::vector<iovec> pieces;
  size_t end = i;
  for (; end < ops.size() && ops[end].kind == PageOp::Kind::kAppend && ops[end].page == id; ++end) {
    // Empty text means the bytes lie in an owner of the batch; AppendPageBytes never queues an
    // append with neither.
    const std::string_view bytes = ops[end].text.empty() ? ops[end].bytes : std::string_view(ops[end].text);
    pieces.push_back({const_cast<char*>(bytes.data()), bytes.size()});
  }
  const auto page = writer.open.find(id);
  if (page != writer.open.end() && !WriteAllPieces(page->second.fd, pieces))
    FailedWriting(*writer.files, page->second, errno);
  return end;
}

void PutAt(PageFileWriter& writer, const PageOp& op) {
  const auto found = writer.open.find(op.page);
  if (found == writer.open.end()) return;
  OpenPage& page = found->second;
  // A page closed without keepOpen is opened again by name in the staging folder; O_NOFOLLOW
  // refuses a symbolic link in its place.
  const int fd = page.fd >= 0
                     ? page.fd
                     : openat(writer.files->folder->stagingFd, page.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  page.fd = -1;
  const bool ok = fd >= 0 && WriteAll(fd, op.text.data(), op.text.size(), op.at[0]) &&
                  WriteAll(fd, op.text.data(), op.text.size(), op.at[1]);
  // Saved here because the calls below may change errno.
  const int error = errno;
  if (ok) QueueWriteback(writer.writeback, fd);  // finished: on its way to the disk before the commit
  if (fd >= 0) close(fd);
  if (!ok) FailedWriting(*writer.files, page, error);
  // Erased last, since page refers into this table and the failure message needs its name.
  writer.open.erase(found);
}

void Do(PageFileWriter& writer, const PageBatch& batch) {
  PageFiles& files = *writer.files;
  // The flag is read before each step, so a failure in any writer also ends this batch early.
  for (size_t i = 0; i < batch.ops.size() && !files.failed;) {
    const PageOp& op = batch.ops[i];
    if (op.kind == PageOp::Kind::kAppend) {
      i = WriteAppends(writer, batch.ops, i);
      continue;
    }
    ++i;
    if (op.kind == PageOp::Kind::kCreate) {
      std::string reason;
      const int fd = CreateSetFile(*files.folder, op.text, reason);
      if (fd < 0) Failed(files, reason);
      writer.open[op.page] = {fd, op.text};
    } else if (op.kind == PageOp::Kind::kClose) {
      OpenPage& page = writer.open[op.page];
      if (page.fd < 0) continue;
      QueueWriteback(writer.writeback, page.fd);
      // The descriptor stays in the table for PutAt, which starts the disk write again after its
      // own bytes.
      if (op.keepOpen) continue;
      close(page.fd);
      page.fd = -1;
    } else {
      PutAt(writer, op);
    }
  }
}

PageFileWriter* NewWriter(PageFiles& files, bool ownLane) {
  auto* writer = new PageFileWriter;
  writer->files = &files;
  if (ownLane) writer->lane = StartLane(kWriterBytesAhead);
  return writer;
}

// Creates and closes count as no bytes, so they wait for page content or a hand-over. With 500,000
// bytes held, an append of 40,000 passes the limit of 524,288 and the whole batch goes.
void Add(PageFiles& files, PageOp op, size_t bytes) {
  files.batch.ops.push_back(std::move(op));
  files.batch.bytes += bytes;
  if (files.batch.bytes >= kBatchBytes) HandOnPageFiles(files);
}

}  // namespace

void StartPageFiles(PageFiles& files, FolderSet& folder, size_t writers) {
  files.folder = &folder;
  for (size_t i = 0; i < writers; ++i) {
    std::unique_ptr<PageFileWriter, PageFileWriterStop> writer(NewWriter(files, true));
    // A lane that does not start ends the loop: the work goes on with the writers already made, or
    // on the caller's thread if there are none.
    if (!writer->lane) break;
    files.writers.push_back(std::move(writer));
  }
  files.here.reset(NewWriter(files, false));
}

void NextPageWriter(PageFiles& files) {
  // Must come before the switch, or the old directory's last operations would go to a writer that
  // does not have its pages open.
  HandOnPageFiles(files);
  if (!files.writers.empty()) files.current = (files.current + 1) % files.writers.size();
}

// The number is given at once, but the file is made later, when the batch is done; a failure shows
// through PageFilesFailed.
PageId CreatePageFile(PageFiles& files, const std::string& name) {
  PageOp op;
  op.kind = PageOp::Kind::kCreate;
  op.page = files.nextPage++;
  op.text = name;
  Add(files, std::move(op), 0);
  return files.nextPage - 1;
}

void AppendPageBytes(PageFiles& files, PageId page, std::string bytes) {
  if (bytes.empty()) return;
  PageOp op;
  op.page = page;
  // Taken before the move, which leaves bytes with no dependable size.
  const size_t size = bytes.size();
  op.text = std::move(bytes);
  Add(files, std::move(op), size);
}

void AppendPageBytes(PageFiles& files, PageId page, const std::shared_ptr<const std::string>& owner,
                     std::string_view bytes) {
  if (bytes.empty()) return;
  // The owner joins the batch before the operation, since Add may hand the batch on; it keeps the
  // bytes alive until they are written. Appends in a row from one owner store it once per batch.
  if (files.batch.owners.empty() || files.batch.owners.back() != owner) files.batch.owners.push_back(owner);
  PageOp op;
  op.page = page;
  op.bytes = bytes;
  Add(files, std::move(op), bytes.size());
}

void ClosePageFile(PageFiles& files, PageId page, bool keepOpen) {
  PageOp op;
  op.kind = PageOp::Kind::kClose;
  op.page = page;
  op.keepOpen = keepOpen;
  Add(files, std::move(op), 0);
}

void PutPageBytesAt(PageFiles& files, PageId page, std::string bytes, int64_t first, int64_t second) {
  PageOp op;
  op.kind = PageOp::Kind::kPutAt;
  op.page = page;
  const size_t size = bytes.size();
  op.text = std::move(bytes);
  op.at[0] = first;
  op.at[1] = second;
  Add(files, std::move(op), size);
}

void HandOnPageFiles(PageFiles& files) {
  if (files.batch.ops.empty()) return;
  auto batch = std::make_shared<PageBatch>(std::move(files.batch));
  // Moving does not reset the byte count, so a fresh batch replaces the old one.
  files.batch = PageBatch();
  if (files.writers.empty()) return Do(*files.here, *batch);
  PageFileWriter& writer = *files.writers[files.current];
  QueueOnLane(*writer.lane, batch->bytes, [&writer, batch] { Do(writer, *batch); });
}

// The flag alone answers the usual case without the lock; reason is left untouched then.
bool PageFilesFailed(PageFiles& files, std::string& reason) {
  if (!files.failed) return false;
  const std::lock_guard<std::mutex> hold(files.lock);
  reason = files.reason;
  return true;
}

bool FinishPageFiles(PageFiles& files, std::string& reason) {
  HandOnPageFiles(files);
  for (auto& writer : files.writers) {
    // The lane is finished before its writeback queue is dropped, because batches still running
    // add pages to that queue.
    FinishLane(writer->lane);
    writer->writeback.reset();
  }
  files.here->writeback.reset();
  return !PageFilesFailed(files, reason);
}

void StopPageFiles(PageFiles& files) {
  // What was gathered but not handed on is dropped, never written.
  files.batch = PageBatch();
  files.writers.clear();
  files.here.reset();
}
