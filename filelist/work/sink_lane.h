// A thread of its own for one output of the run: the texts the writing
// thread hands it are written there in the order given, so that the
// outputs' conversions and system calls run beside one another instead of
// one after the other on the writing thread. What waits on a lane is
// bounded; the writing thread waits while more is queued.
#pragma once
#include <cstddef>
#include <memory>

#include "filelist/loop/section_sink.h"

struct SinkLane;

struct SinkLaneStop {
  void operator()(SinkLane* lane) const;  // drops what still waits, waits for the thread, frees
};
using SinkLaneHandle = std::unique_ptr<SinkLane, SinkLaneStop>;

// What a lane does with each text, on its thread.
using LaneWrite = void (*)(void* writer, const SectionInfo& section, SinkPart part, const Text& text);

// A lane calling write(writer, ...) for every text queued, at most about
// bytesAhead bytes waiting; null when no thread can be started (the caller
// then writes itself).
SinkLaneHandle StartSinkLane(void* writer, LaneWrite write, size_t bytesAhead);
// Hands the text to the lane (it is moved, the caller's is left empty).
// After a failure of the lane's writing nothing more is written.
void QueueOnLane(SinkLane& lane, const SectionInfo& section, SinkPart part, Text& text);
// Waits until everything queued is written and ends the thread; a failure
// of the lane's writing is thrown here. A lane that is null does nothing.
void FinishSinkLane(SinkLaneHandle& lane);
