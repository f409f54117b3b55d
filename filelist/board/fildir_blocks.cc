#include "filelist/board/fildir_blocks.h"

#include <algorithm>

#include "shared/fildir_record.h"
#include "shared/program_exit.h"

namespace {

// The block buffers, kept for the whole run so that each read goes into
// memory that is already there. The range and list walks each have their
// own, on every thread that reads.
thread_local std::vector<uint8_t> rangeBuffer, listBuffer;

}  // namespace

uint32_t ReadRecordBlock(const SharedFile& fildir, int64_t first, uint32_t count, std::vector<uint8_t>& buffer) {
  const size_t bytes = static_cast<size_t>(count) * kFildirRecordSize;
  if (buffer.size() < bytes) buffer.resize(bytes);
  const size_t got = ReadBytesAt(fildir, first * static_cast<int64_t>(kFildirRecordSize), buffer.data(), bytes);
  return static_cast<uint32_t>(got / kFildirRecordSize);
}

void RaiseShortRecordRead(const SharedFile& fildir, int64_t record) {
  RaiseIoError(100, fildir.name, "record " + std::to_string(record) + " cannot be read whole");
}

void ForEachBlockInRange(const SharedFile& fildir, int64_t first, int64_t last, const BlockVisit& visit) {
  std::vector<uint8_t>& buffer = rangeBuffer;
  for (int64_t start = first; start <= last;) {
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(kRecordsPerBlock, last - start + 1));
    const uint32_t got = ReadRecordBlock(fildir, start, wanted, buffer);
    if (got > 0) visit(start, buffer.data(), got);
    if (got < wanted) RaiseShortRecordRead(fildir, start + got);
    start += got;
  }
}

bool ForEachListedRecord(const SharedFile& fildir, const uint32_t* records, size_t count, PastTheEnd pastTheEnd,
                         const std::function<void(size_t index, const uint8_t*)>& visit) {
  std::vector<uint8_t>& buffer = listBuffer;
  for (size_t i = 0; i < count;) {
    // Records close to each other are read in one block, the few records
    // between them included.
    const uint32_t first = records[i];
    size_t end = i + 1;
    while (end < count && records[end] - first < kRecordsPerBlock && records[end] - records[end - 1] <= kReadAcrossGap)
      ++end;
    const uint32_t wanted = records[end - 1] - first + 1;
    const uint32_t got = ReadRecordBlock(fildir, first, wanted, buffer);
    for (size_t k = i; k < end; ++k) {
      const uint32_t at = records[k] - first;
      if (at >= got) {
        if (pastTheEnd == PastTheEnd::EndsList) return false;
        RaiseShortRecordRead(fildir, records[k]);
      }
      visit(k, buffer.data() + static_cast<size_t>(at) * kFildirRecordSize);
    }
    i = end;
  }
  return true;
}
