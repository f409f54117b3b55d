/*
 * Passes descriptors from the writing thread to a background thread through a locked queue. Each
 * entry is a duplicate owned by the queue, so the caller may close its own at once. Releasing the
 * handle sets stop and joins, which waits until the queue is drained.
 */
#include "shared/writeback_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

struct WritebackQueue {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<int> fds;  // copies, closed once their writeback is started
  bool stop = false;
  std::thread thread;
};

namespace {

void WritebackLoop(WritebackQueue& q) {
  std::unique_lock<std::mutex> held(q.lock);
  for (;;) {
    q.wake.wait(held, [&] { return !q.fds.empty() || q.stop; });
    if (q.fds.empty()) return;  // stopped, and everything served
    const int fd = q.fds.front();
    q.fds.pop_front();
    held.unlock();
    // Offset 0 with length 0 means through the end of the file. This starts writeback without
    // waiting for completion and gives no durability, so a final sync is still needed.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    close(fd);
    held.lock();
  }
}

}  // namespace

void WritebackQueueStop::operator()(WritebackQueue* q) const {
  {
    std::lock_guard<std::mutex> held(q->lock);
    q->stop = true;
  }
  q->wake.notify_all();
  if (q->thread.joinable()) q->thread.join();
  for (const int fd : q->fds) close(fd);
  delete q;
}

void QueueWriteback(WritebackQueueHandle& handle, int fd) {
  if (!handle) {
    WritebackQueueHandle started(new WritebackQueue);
    try {
      started->thread = std::thread(WritebackLoop, std::ref(*started));
    } catch (const std::system_error&) {
      return;
    }
    handle = std::move(started);
  }
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  {
    std::lock_guard<std::mutex> held(handle->lock);
    handle->fds.push_back(copy);
  }
  handle->wake.notify_all();
}
