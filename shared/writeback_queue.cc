#include "shared/writeback_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include "shared/lane.h"

struct WritebackQueue {
  LaneHandle lane;
};

void WritebackQueueStop::operator()(WritebackQueue* q) const {
  try {
    FinishLane(q->lane);  // every writeback asked for is started, its copy closed
  } catch (...) {
  }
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
  QueueOnLane(*handle->lane, 0, [copy] {
    sync_file_range(copy, 0, 0, SYNC_FILE_RANGE_WRITE);
    close(copy);
  });
}
