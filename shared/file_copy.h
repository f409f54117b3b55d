// Copies of files made as creates: the source read in blocks that two reads
// agree on, the copy written beside its target and renamed over it when
// complete.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

// Copy results. kCopyKeptNotWhole: a copy of records found the source not a
// whole number of records and left the existing destination as it was.
constexpr uint8_t kCopyOk = 0, kCopySourceNotOpened = 1, kCopyDestNotCreated = 2, kCopyShortWrite = 3,
                  kCopyDeleteFailed = 4, kCopyKeptNotWhole = 5;
// The source is opened in sourceMode, the copy made as a create is (beside
// its target, renamed over it when complete). The copy is never readable or
// writable by more than its source.
uint8_t CopyFileShared(const std::string& source, const std::string& dest, uint8_t sourceMode, bool deleteSource);
// A copy of a file of records (not deleted): when the bytes read are not a
// whole number of records and the destination exists, the destination stays
// untouched (kCopyKeptNotWhole); with no destination yet the copy is made.
// systemReason, when given, receives the system's reason for a
// kCopyShortWrite: the strerror text of the read or write that failed, what
// the replace of the destination reported, or that the copy would not fit
// the free room of its disk; empty when there was none.
uint8_t CopyRecordFileShared(const std::string& source, const std::string& dest, uint8_t sourceMode,
                             uint32_t recordSize, std::string* systemReason = nullptr);

// Seams: while set, the copy's reads of its source and its look at the
// destination disk's free room (in bytes) go to these.
void SetCopyReadForTests(std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)> read);
void SetCopyRoomForTests(std::function<int64_t(int fd)> freeRoom);
