// Starting the disk's writeback of finished files on a background thread:
// a set of many files that is synced once at its end then finds most of
// its bytes stored already, and the thread writing the files never waits
// for the disk's queue.
#pragma once
#include <memory>

struct WritebackQueue;

struct WritebackQueueStop {
  void operator()(WritebackQueue* queue) const;  // serves what was asked, then frees
};
using WritebackQueueHandle = std::unique_ptr<WritebackQueue, WritebackQueueStop>;

// Asks for the writeback of what fd holds so far; fd stays the caller's
// (the thread works on a copy of it). Files are handed to the thread a few
// at a time, the last ones when the queue is stopped. Without a thread to
// be had, nothing is started and the final sync does it all.
void QueueWriteback(WritebackQueueHandle& handle, int fd);
