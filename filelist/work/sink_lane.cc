/*
 * Runs one output's write function on a separate thread, fed through a bounded queue. QueueOnLane
 * copies the section's figures, moves the text in and waits while too much is pending;
 * WriteWaiting takes the texts from the front one at a time. One condition variable serves both
 * directions. The first failure is kept, discards the queue and surfaces in FinishSinkLane,
 * whereas destroying the handle drops waiting texts without a report.
 */
#include "filelist/work/sink_lane.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "filelist/work/limits.h"

namespace {

// A text with its own copy of the section's name and figures: what they
// are taken from may be gone before the lane writes (a run that fails).
struct LaneText {
  unsigned dir = 0;
  Text name;
  Counters stats;
  SinkPart part = SinkPart::kRecords;
  Text text;
};

}  // namespace

// lock guards waiting, waitingBytes, closing and failure while the thread runs; writer, write and
// bytesAhead are set before it starts and stay unchanged.
struct SinkLane {
  void* writer = nullptr;
  LaneWrite write = nullptr;
  size_t bytesAhead = 0;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<LaneText> waiting;
  size_t waitingBytes = 0;
  bool closing = false;
  std::exception_ptr failure;
  pthread_t thread{};
  bool joined = false;
};

namespace {

void WriteWaiting(SinkLane& lane) {
  std::unique_lock<std::mutex> held(lane.lock);
  for (;;) {
    lane.changed.wait(held, [&] { return !lane.waiting.empty() || lane.closing; });
    if (lane.waiting.empty()) return;  // closing, and everything written
    LaneText next = std::move(lane.waiting.front());
    lane.waiting.pop_front();
    held.unlock();
    std::exception_ptr failure;
    try {
      const SectionInfo section{next.dir, &next.name, &next.stats};
      lane.write(lane.writer, section, next.part, next.text);
    } catch (...) {
      failure = std::current_exception();
    }
    held.lock();
    // Subtracted after the write, so the text in hand still counts towards the bound.
    lane.waitingBytes -= next.text.size();
    if (failure && !lane.failure) lane.failure = failure;
    if (lane.failure) {
      lane.waiting.clear();
      lane.waitingBytes = 0;
    }
    lane.changed.notify_all();
  }
}

void* LaneMain(void* lane) {
  WriteWaiting(*static_cast<SinkLane*>(lane));
  return nullptr;
}

void Close(SinkLane& lane) {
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

void SinkLaneStop::operator()(SinkLane* lane) const {
  {
    std::lock_guard<std::mutex> held(lane->lock);
    // Close lets the thread write all that still waits, so the queue is emptied first; a write
    // already under way is finished.
    lane->waiting.clear();
  }
  Close(*lane);
  delete lane;
}

SinkLaneHandle StartSinkLane(void* writer, LaneWrite write, size_t bytesAhead) {
  auto* lane = new SinkLane;
  lane->writer = writer;
  lane->write = write;
  lane->bytesAhead = bytesAhead;
  pthread_attr_t attributes;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
    started = pthread_create(&lane->thread, &attributes, LaneMain, lane) == 0;
    pthread_attr_destroy(&attributes);
  }
  // Deleted directly, as the handle's deleter would join a thread that was never created.
  if (!started) {
    delete lane;
    return nullptr;
  }
  return SinkLaneHandle(lane);
}

void QueueOnLane(SinkLane& lane, const SectionInfo& section, SinkPart part, Text& text) {
  LaneText queued;
  queued.dir = section.dir;
  if (section.name != nullptr) queued.name = *section.name;
  if (section.stats != nullptr) queued.stats = *section.stats;
  queued.part = part;
  queued.text = std::move(text);
  text.clear();
  const size_t bytes = queued.text.size();
  std::unique_lock<std::mutex> held(lane.lock);
  // The bound is tested before adding: with bytesAhead 100 and 99 waiting, a text of 50 goes in
  // and makes 149. bytesAhead must be above 0, or this waits until a failure.
  lane.changed.wait(held, [&] { return lane.failure || lane.waitingBytes < lane.bytesAhead; });
  if (lane.failure) return;
  lane.waitingBytes += bytes;
  lane.waiting.push_back(std::move(queued));
  held.unlock();
  lane.changed.notify_all();
}

void FinishSinkLane(SinkLaneHandle& handle) {
  if (!handle) return;
  Close(*handle);
  // Copied first, since reset frees the lane that holds it.
  const std::exception_ptr failure = handle->failure;
  handle.reset();
  if (failure) std::rethrow_exception(failure);
}
