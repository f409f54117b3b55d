// Reading FILDIR in large blocks of whole 256-byte records instead of a
// system call per record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "filelist/work/limits.h"
#include "shared/fileshare.h"

// Reads up to count whole records starting at record first into buffer
// (resized as needed); returns how many whole records it got. Fewer than
// count means the end of the file was reached.
uint32_t ReadRecordBlock(const SharedFile& fildir, int64_t first, uint32_t count, std::vector<uint8_t>& buffer);

// Calls visit(first record number, raw records, count) for every block of
// the records from first to last inclusive, in order. A record behind the
// end of the file is a short read: IoError 100, after the records before it.
using BlockVisit = std::function<void(int64_t first, const uint8_t* raw, uint32_t count)>;
void ForEachBlockInRange(const SharedFile& fildir, int64_t first, int64_t last, const BlockVisit& visit);

// What a listed record behind the end of the file means.
enum class PastTheEnd {
  ShortRead,  // IoError 100, as a record read by its number
  EndsList,   // the list ends there, as a chain read to the end of the file
};

// The same for a list of record numbers in ascending order (repeats
// allowed); records close to each other are read together. False when the
// list ended at the end of the file (PastTheEnd::EndsList).
bool ForEachListedRecord(const SharedFile& fildir, const uint32_t* records, size_t count, PastTheEnd pastTheEnd,
                         const std::function<void(size_t index, const uint8_t*)>& visit);

[[noreturn]] void RaiseShortRecordRead(const SharedFile& fildir, int64_t record);
