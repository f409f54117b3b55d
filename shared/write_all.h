// The one loop that writes a whole buffer to a descriptor: as many writes
// as it takes, a write cut short by a signal tried again.
#pragma once
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes all count bytes at offset (pwrite), or at the descriptor's own
// position when offset is negative (write). False when a write fails, with
// its errno, or writes nothing, with errno 0.
bool WriteAll(int fd, const char* data, size_t count, int64_t offset);

// The same for pieces gathered from several places, written in order at
// the descriptor's position with as few writes as it takes (writev); the
// pieces are used up on the way.
bool WriteAllPieces(int fd, std::vector<iovec>& pieces);
