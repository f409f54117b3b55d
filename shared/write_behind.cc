/*
 * Runs fdatasync on one thread per handle. The requested flag, guarded by the lock, merges
 * requests that arrive before the thread wakes. The descriptor of the first successful start is
 * kept and later ones are ignored, so it must stay open until the handle is released.
 */
#include "shared/write_behind.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct WriteBehind {
  int fd = -1;
  std::mutex lock;
  std::condition_variable wake;
  bool requested = false;
  bool stop = false;
  std::thread thread;
};

namespace {

void SyncLoop(WriteBehind& w) {
  std::unique_lock<std::mutex> held(w.lock);
  for (;;) {
    w.wake.wait(held, [&] { return w.requested || w.stop; });
    if (w.stop) return;
    // Cleared before the sync, so a request made during it causes another round.
    w.requested = false;
    held.unlock();
    fdatasync(w.fd);
    held.lock();
  }
}

}  // namespace

void WriteBehindStop::operator()(WriteBehind* w) const {
  {
    std::lock_guard<std::mutex> held(w->lock);
    w->stop = true;
  }
  w->wake.notify_all();
  if (w->thread.joinable()) w->thread.join();
  delete w;
}

void RequestBackgroundSync(WriteBehindHandle& handle, int fd) {
  if (!handle) {
    WriteBehindHandle started(new WriteBehind);
    started->fd = fd;
    try {
      started->thread = std::thread(SyncLoop, std::ref(*started));
    } catch (const std::system_error&) {
      return;  // no thread to be had: the final sync does it all
    }
    handle = std::move(started);
  }
  {
    std::lock_guard<std::mutex> held(handle->lock);
    handle->requested = true;
  }
  handle->wake.notify_all();
}
