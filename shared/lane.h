// A thread of its own that does the work handed to it in the order given,
// so that, say, an output's conversions and system calls run beside the
// others' instead of one after the other on the writing thread. It knows
// nothing of the work. What waits on a
// lane is bounded by the bytes the caller says each piece holds; the
// caller waits while more is queued.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

struct Lane;

struct LaneStop {
  void operator()(Lane* lane) const;  // drops what still waits, waits for the thread, frees
};
using LaneHandle = std::unique_ptr<Lane, LaneStop>;

// A lane holding at most about bytesAhead bytes of waiting work; null when
// no thread can be started (the caller then does the work itself).
LaneHandle StartLane(size_t bytesAhead);
// Hands work holding `bytes` to the lane. After a piece of work has thrown
// nothing more is done.
void QueueOnLane(Lane& lane, size_t bytes, std::function<void()> work);
// Waits until everything queued is done and ends the thread; what a piece
// of work threw is thrown here. A lane that is null does nothing.
void FinishLane(LaneHandle& lane);
