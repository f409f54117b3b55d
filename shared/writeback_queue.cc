#include "shared/writeback_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "shared/lane.h"

namespace {

// Files handed to the thread at once: waking it for each of many small
// files costs the writing thread more than the writeback itself.
constexpr size_t kFilesPerBatch = 16;

}  // namespace

struct WritebackQueue {
  LaneHandle lane;
  std::vector<int> batch;  // copies of the descriptors not yet handed on
};

namespace {

void HandOn(WritebackQueue& q) {
  if (q.batch.empty()) return;
  QueueOnLane(*q.lane, 0, [files = std::move(q.batch)] {
    for (const int fd : files) {
      sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
      close(fd);
    }
  });
  q.batch.clear();
}

}  // namespace

void WritebackQueueStop::operator()(WritebackQueue* q) const {
  try {
    HandOn(*q);
    FinishLane(q->lane);  // every writeback asked for is started, its copy closed
  } catch (...) {
  }
  for (const int fd : q->batch) close(fd);
  delete q;
}

void QueueWriteback(WritebackQueueHandle& handle, int fd) {
  if (!handle) {
    WritebackQueueHandle started(new WritebackQueue);
    started->lane = StartLane(1);
    if (!started->lane) return;
    handle = std::move(started);
  }
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  handle->batch.push_back(copy);
  if (handle->batch.size() >= kFilesPerBatch) HandOn(*handle);
}
