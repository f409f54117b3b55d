#include "shared/write_behind.h"

#include <unistd.h>

#include <atomic>

#include "shared/lane.h"

struct WriteBehind {
  int fd = -1;
  std::atomic<bool> requested{false};  // a sync waits on the lane
  LaneHandle lane;
};

// What still waits is dropped: the final sync does it.
void WriteBehindStop::operator()(WriteBehind* w) const { delete w; }

void RequestBackgroundSync(WriteBehindHandle& handle, int fd) {
  if (!handle) {
    WriteBehindHandle started(new WriteBehind);
    started->fd = fd;
    started->lane = StartLane(1);
    if (!started->lane) return;  // no thread to be had: the final sync does it all
    handle = std::move(started);
  }
  WriteBehind& w = *handle;
  if (w.requested.exchange(true)) return;  // the one waiting serves this request too
  QueueOnLane(*w.lane, 0, [&w] {
    w.requested = false;
    fdatasync(w.fd);
  });
}
