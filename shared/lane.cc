/*
 * Runs queued work in order on one thread, with a single mutex and condition variable shared by
 * both sides. QueueOnLane blocks on the byte bound, and DoWaiting runs each piece unlocked and
 * keeps the first exception. FinishLane drains the queue and rethrows that exception, while
 * destroying the handle drops what still waits.
 */
#include "shared/lane.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "shared/background_thread.h"

namespace {

struct Work {
  size_t bytes = 0;
  std::function<void()> run;
};

}  // namespace

struct Lane {
  size_t bytesAhead = 0;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Work> waiting;
  // Counts the running piece too, since its bytes come off only after it has run.
  size_t waitingBytes = 0;
  bool closing = false;
  std::exception_ptr failure;
  pthread_t thread{};
  bool joined = false;
};

namespace {

void DoWaiting(Lane& lane) {
  std::unique_lock<std::mutex> held(lane.lock);
  for (;;) {
    lane.changed.wait(held, [&] { return !lane.waiting.empty() || lane.closing; });
    if (lane.waiting.empty()) return;  // closing, and everything done
    Work next = std::move(lane.waiting.front());
    lane.waiting.pop_front();
    held.unlock();
    std::exception_ptr failure;
    try {
      next.run();
    } catch (...) {
      failure = std::current_exception();
    }
    next.run = nullptr;  // what it held is freed outside the lock
    held.lock();
    lane.waitingBytes -= next.bytes;
    if (failure && !lane.failure) lane.failure = failure;
    if (lane.failure) {
      lane.waiting.clear();
      lane.waitingBytes = 0;
    }
    lane.changed.notify_all();
  }
}

void Close(Lane& lane) {
  // FinishLane closes the lane and its reset then comes here again through LaneStop; a thread may
  // be joined only once.
  if (lane.joined) return;
  {
    std::lock_guard<std::mutex> held(lane.lock);
    lane.closing = true;
  }
  lane.changed.notify_all();
  pthread_join(lane.thread, nullptr);
  lane.joined = true;
}

}  // namespace

void LaneStop::operator()(Lane* lane) const {
  {
    std::lock_guard<std::mutex> held(lane->lock);
    lane->waiting.clear();
  }
  Close(*lane);
  delete lane;
}

LaneHandle StartLane(size_t bytesAhead) {
  auto* lane = new Lane;
  lane->bytesAhead = bytesAhead;
  if (!StartThread(lane->thread, [lane] { DoWaiting(*lane); })) {
    delete lane;
    return nullptr;
  }
  return LaneHandle(lane);
}

void QueueOnLane(Lane& lane, size_t bytes, std::function<void()> work) {
  std::unique_lock<std::mutex> held(lane.lock);
  // Tested before adding: with bytesAhead 100 and 99 waiting, a piece of 50 still enters, making
  // 149. A bytesAhead of 0 would wait forever unless work had failed.
  lane.changed.wait(held, [&] { return lane.failure || lane.waitingBytes < lane.bytesAhead; });
  if (lane.failure) return;
  lane.waitingBytes += bytes;
  lane.waiting.push_back({bytes, std::move(work)});
  held.unlock();
  lane.changed.notify_all();
}

void FinishLane(LaneHandle& handle) {
  if (!handle) return;
  Close(*handle);
  // Copied before reset frees the lane; the joined thread can no longer change it.
  const std::exception_ptr failure = handle->failure;
  handle.reset();
  if (failure) std::rethrow_exception(failure);
}
