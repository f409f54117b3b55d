#include "shared/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/fileshare.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "shared/write_all.h"

namespace {

constexpr size_t kCopyBufferSize = 32768;

std::function<ssize_t(int, void*, size_t, off_t)> readForTests;
std::function<int64_t(int)> roomForTests;

ssize_t ReadSource(int fd, void* buffer, size_t count, off_t offset) {
  return readForTests ? readForTests(fd, buffer, count, offset) : pread(fd, buffer, count, offset);
}

// Reads count bytes (at most the buffers' size) of a file that another
// program may be writing (the board shares FILDIR deny-none): the block is
// read until two reads in a row agree, so a record caught halfway through
// its write is read again, not copied torn.
ssize_t StableRead(int fd, std::vector<char>& buffer, std::vector<char>& again, int64_t offset, size_t count) {
  constexpr int kMaxRereads = 16;
  auto readAt = [&](std::vector<char>& into) {
    ssize_t n;
    do n = ReadSource(fd, into.data(), count, offset);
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

// The next part of fd at or after offset that holds data, up to length:
// [from, to). False when there is none before length. A file system that
// cannot tell holes has one part, the rest of the file.
bool NextDataPart(int fd, int64_t offset, int64_t length, int64_t& from, int64_t& to) {
  const off_t data = lseek(fd, offset, SEEK_DATA);
  if (data < 0 && errno == ENXIO) return false;  // only a hole is left
  from = data < 0 ? offset : data;
  if (from >= length) return false;
  const off_t hole = data < 0 ? -1 : lseek(fd, from, SEEK_HOLE);
  to = hole < 0 || hole > length ? length : hole;
  return true;
}

// Room the copy of a source of that status takes: its blocks that hold
// data, as the holes stay holes.
int64_t RoomNeeded(const struct stat& st) {
  const int64_t allocated = static_cast<int64_t>(st.st_blocks) * 512;
  return allocated < st.st_size ? allocated : static_cast<int64_t>(st.st_size);
}

// The free room of the disk that holds fd, as an unprivileged user may
// use it; -1 when the system cannot tell.
int64_t RoomFree(int fd) {
  if (roomForTests) return roomForTests(fd);
  struct statvfs vfs {};
  if (fstatvfs(fd, &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

// Copies the parts of in that hold data, up to length, to the same places
// in out; holes stay holes. copied: where the copy ends, before length when
// the source got shorter meanwhile. False on a read or write error (reason).
bool CopyDataParts(SharedFile& in, SharedFile& out, int64_t length, int64_t& copied, std::string& reason) {
  std::vector<char> buffer(kCopyBufferSize), again(kCopyBufferSize);
  copied = length;
  int64_t from = 0, to = 0;
  for (int64_t offset = 0; offset < length && NextDataPart(in.fd, offset, length, from, to); offset = to) {
    for (int64_t at = from; at < to;) {
      const size_t count = static_cast<size_t>(std::min<int64_t>(kCopyBufferSize, to - at));
      const ssize_t n = StableRead(in.fd, buffer, again, at, count);
      if (n < 0) {
        reason = std::strerror(errno);
        return false;
      }
      if (n == 0) {  // the source got shorter: the copy ends where it now ends
        copied = at;
        return true;
      }
      if (!WriteAllAt(out.fd, buffer.data(), static_cast<size_t>(n), at, reason)) return false;
      StartWriteBack(out, at, at + n);
      at += n;
    }
  }
  if (ftruncate(out.fd, copied) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

// recordSize 0: any length is whole. reason: the system's reason for a
// kCopyShortWrite, when there is one. The source is copied up to the length
// it has when the copy starts: what another program adds meanwhile waits for
// the next copy, so a source that keeps growing cannot keep the copy going.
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

  struct stat st {};
  if (fstat(in.fd, &st) != 0) {
    reason = std::strerror(errno);
    AbandonFile(out);
    return kCopyShortWrite;
  }
  const int64_t length = st.st_size;
  // A source that is not whole records keeps the destination as it is.
  if (recordSize != 0 && length % recordSize != 0 && out.replacesFile) {
    AbandonFile(out);
    return kCopyKeptNotWhole;
  }
  const int64_t needed = RoomNeeded(st), free = RoomFree(out.fd);
  if (free >= 0 && needed > free) {
    reason = std::string(std::strerror(ENOSPC)) + " (the copy needs " + std::to_string(needed) + " bytes, " +
             std::to_string(free) + " are free)";
    AbandonFile(out);  // the previous destination stays as it was
    return kCopyShortWrite;
  }
  int64_t copied = 0;
  const bool complete = CopyDataParts(in, out, length, copied, reason);
  CloseFile(in);
  if (!complete) {
    AbandonFile(out);  // the previous destination stays as it was
    return kCopyShortWrite;
  }
  if (recordSize != 0 && copied % recordSize != 0 && out.replacesFile) {
    AbandonFile(out);
    return kCopyKeptNotWhole;
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out.fd, times);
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

void SetCopyReadForTests(std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)> read) {
  readForTests = std::move(read);
}

void SetCopyRoomForTests(std::function<int64_t(int fd)> freeRoom) { roomForTests = std::move(freeRoom); }
