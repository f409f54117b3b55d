#include "shared/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "shared/fileshare.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "shared/write_all.h"

namespace {

constexpr size_t kCopyBufferSize = 32768;

// Reads one block of a file that another program may be writing (the board
// shares FILDIR deny-none): the block is read until two reads in a row agree,
// so a record caught halfway through its write is read again, not copied torn.
ssize_t StableRead(int fd, std::vector<char>& buffer, std::vector<char>& again, int64_t offset) {
  constexpr int kMaxRereads = 16;
  auto readAt = [&](std::vector<char>& into) {
    ssize_t n;
    do n = pread(fd, into.data(), into.size(), offset);
    while (n < 0 && errno == EINTR);
    return n;
  };
  ssize_t n = readAt(buffer);
  for (int i = 0; i < kMaxRereads && n > 0; ++i) {
    const ssize_t m = readAt(again);
    if (m == n && std::memcmp(buffer.data(), again.data(), static_cast<size_t>(n)) == 0) break;
    buffer.swap(again);
    n = m;
  }
  return n;
}

// Writes all count bytes at offset. False when a write fails or writes
// nothing; reason then holds the system's reason (empty for a write of
// nothing).
bool WriteAllAt(int fd, const char* data, size_t count, int64_t offset, std::string& reason) {
  if (WriteAll(fd, data, count, offset)) return true;
  if (errno != 0) reason = std::strerror(errno);
  return false;
}

// The copy's new file is no more open to others than its source.
void LimitModeToSource(int sourceFd, int destFd) {
  struct stat source {
  }, dest{};
  if (fstat(sourceFd, &source) == 0 && fstat(destFd, &dest) == 0 && (dest.st_mode & ~source.st_mode & 0777) != 0)
    fchmod(destFd, dest.st_mode & source.st_mode & 0777);
}

// recordSize 0: any length is whole. reason: the system's reason for a
// kCopyShortWrite, when there is one.
uint8_t Copy(const std::string& source, const std::string& dest, uint8_t sourceMode, bool deleteSource,
             uint32_t recordSize, std::string& reason) {
  if (Upper_String(source) == Upper_String(dest)) return kCopyOk;
  if (source.empty()) return kCopySourceNotOpened;
  if (dest.empty()) return kCopyDestNotCreated;

  SharedFile in(source);
  if (!OpenShared(in, 1, sourceMode, 10, 10)) return kCopySourceNotOpened;
  SharedFile out(dest);
  if (!CreateShared(out, 1, 10, 10)) return kCopyDestNotCreated;
  LimitModeToSource(in.fd, out.fd);

  std::vector<char> buffer(kCopyBufferSize), again(kCopyBufferSize);
  bool complete = true;  // every byte read was written, and no read failed
  int64_t offset = 0;
  for (;;) {
    ssize_t n = StableRead(in.fd, buffer, again, offset);
    if (n < 0) {  // a read error ends the copy; it is reported as a short write
      reason = std::strerror(errno);
      complete = false;
    }
    if (n <= 0) break;
    if (!WriteAllAt(out.fd, buffer.data(), static_cast<size_t>(n), offset, reason)) {
      complete = false;
      break;
    }
    StartWriteBack(out, offset, offset + n);
    offset += n;
  }
  struct stat st {};
  const bool stamped = fstat(in.fd, &st) == 0;
  CloseFile(in);
  if (!complete) {
    AbandonFile(out);  // the previous destination stays as it was
    return kCopyShortWrite;
  }
  if (recordSize != 0 && offset % recordSize != 0 && out.replacesFile) {
    AbandonFile(out);
    return kCopyKeptNotWhole;
  }
  if (stamped) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out.fd, times);
  }
  try {
    CloseFile(out);
  } catch (const IoError& error) {
    AbandonFile(out);
    reason = error.what;
    return kCopyShortWrite;
  }
  if (deleteSource && !DeleteFile(source)) return kCopyDeleteFailed;
  return kCopyOk;
}

}  // namespace

uint8_t CopyFileShared(const std::string& source, const std::string& dest, uint8_t sourceMode, bool deleteSource) {
  std::string reason;
  return Copy(source, dest, sourceMode, deleteSource, 0, reason);
}

uint8_t CopyRecordFileShared(const std::string& source, const std::string& dest, uint8_t sourceMode,
                             uint32_t recordSize, std::string* systemReason) {
  std::string reason;
  const uint8_t result = Copy(source, dest, sourceMode, false, recordSize, reason);
  if (systemReason != nullptr) *systemReason = result == kCopyShortWrite ? reason : "";
  return result;
}
