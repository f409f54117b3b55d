#include "shared/fileshare.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/cause_line.h"
#include "shared/clock.h"
#include "shared/dospath.h"
#include "shared/program_exit.h"
#include "shared/sharelock.h"
#include "shared/text.h"
#include "shared/write_all.h"

namespace {

constexpr size_t kTextBufferSize = 20000;
constexpr size_t kCopyBufferSize = 32768;  // an unnamed file named by a copy of its bytes

std::string ErrnoText() { return std::strerror(errno); }

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Lets go of everything the file holds without writing anything more.
void Release(SharedFile& f) {
  f.syncer.reset();
  if (!f.standardStream) CloseQuietly(f.fd);
  f.fd = -1;
  CloseQuietly(f.lockFd);
  if (f.created && !f.tempName.empty()) unlinkat(f.dirFd, f.tempName.c_str(), 0);
  CloseQuietly(f.dirFd);
  f.created = false;
  f.replacesFile = false;
  f.standardStream = false;
  f.tempName.clear();
  f.targetName.clear();
  f.targetPath.clear();
  f.writeBuffer.clear();
  f.position = 0;
  f.seekable = true;
}

void Attach(SharedFile& f, int fd, uint32_t recordSize) {
  f.fd = fd;
  f.recordSize = recordSize == 0 ? 1 : recordSize;
  f.position = 0;
  f.seekable = lseek(fd, 0, SEEK_CUR) != -1;
}

// Standard streams are read and written in sequence, sharing the offset with
// the console's output even when redirected to a file.
bool AttachStandardStream(SharedFile& f, int fd, uint32_t recordSize) {
  Attach(f, fd, recordSize);
  f.standardStream = true;
  f.seekable = false;
  return true;
}

// Marks the outcome of a name whose entry is no regular file.
bool RefuseNotRegular(SharedFile& f, const ResolvedEntry& entry) {
  f.outcome = entry.outcome;
  f.outcome.failure = PathFailure::kNotRegularFile;
  f.outcome.fileType = entry.st.st_mode & S_IFMT;
  return false;
}

// One attempt to open an existing file with the access and sharing of mode.
bool AttemptOpen(SharedFile& f, uint32_t recordSize, const ShareMode& mode) {
  ResolvedEntry entry = ResolveExistingEntry(f.name);
  f.outcome = entry.outcome;
  if (!entry.outcome.ok()) return false;
  if (!S_ISREG(entry.st.st_mode)) return RefuseNotRegular(f, entry);
  const int fd = OpenEntry(entry, mode.write ? O_RDWR : O_RDONLY);
  f.outcome = entry.outcome;
  if (fd < 0) return false;
  if (!AcquireShareLock(fd, mode)) {
    close(fd);
    f.outcome.failure = PathFailure::kSharingConflict;
    return false;
  }
  Attach(f, fd, recordSize);
  return true;
}

// Makes a fresh file of a new name beside target in dir: fd (no name yet) is
// linked under it when fd >= 0, otherwise the file is created empty,
// readable and writable, with the usual permissions (0666 less the umask) or
// mode bits when given. Returns the descriptor of the named file, -1 on failure.
int NameBeside(int dirFd, const std::string& target, std::string& tempName, int modeBits, int fd) {
  static std::atomic<unsigned> counter{0};  // outputs are closed on threads of their own, side by side
  for (int tries = 0; tries < 100; ++tries) {
    const std::string candidate = "." + target + ".qz" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (fd >= 0) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (linkat(AT_FDCWD, self.c_str(), dirFd, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempName = candidate;
        return fd;
      }
    } else {
      const int created = openat(dirFd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (created >= 0) {
        if (modeBits >= 0) fchmod(created, static_cast<mode_t>(modeBits));
        tempName = candidate;
        return created;
      }
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Opens the file that will replace target in dir. Where the file system
// allows it, the file has no name until it is complete (CloseFile names it),
// so that a program killed while writing leaves nothing behind; tempName is
// then empty. Elsewhere it is a named temporary file beside target.
int CreateTempBeside(int dirFd, const std::string& target, std::string& tempName) {
  tempName.clear();
  const int fd = openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  return NameBeside(dirFd, target, tempName, -1, -1);
}

// Gives a complete unnamed file its temporary name beside its target: a link
// where the system can make one, else a copy of its bytes.
void NameUnnamedFile(SharedFile& f) {
  struct stat st {};
  const bool stated = fstat(f.fd, &st) == 0;
  const int modeBits = stated ? static_cast<int>(st.st_mode & 0777) : -1;
  if (NameBeside(f.dirFd, f.targetName, f.tempName, modeBits, f.fd) >= 0) return;
  const int copy = NameBeside(f.dirFd, f.targetName, f.tempName, modeBits, -1);
  if (copy < 0) RaiseIoError(101, f.name, "cannot name the new file: " + ErrnoText());
  if (stated && fchown(copy, st.st_uid, st.st_gid) == 0) fchmod(copy, static_cast<mode_t>(modeBits));
  std::vector<char> buffer(kCopyBufferSize);
  bool ok = true;
  for (int64_t offset = 0;;) {
    const ssize_t n = pread(f.fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!::WriteAll(copy, buffer.data(), static_cast<size_t>(n), offset)) {
      ok = false;
      break;
    }
    offset += n;
  }
  ok = ok && fsync(copy) == 0;
  close(copy);
  if (!ok) RaiseIoError(101, f.name, "cannot write the file to disk: " + ErrnoText());
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string OwnerText(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return "of unknown owner";
  return "owned by " + UserText(st.st_uid) + ", group " + GroupText(st.st_gid) + ", mode " + ModeText(st.st_mode);
}

// Gives the new file of a create the owner, group and permission bits
// (never setuid, setgid or sticky) of the file it replaces, when that file
// belongs to root or the running user and has no other name. A file of
// anyone else, or one with more names (whose other names may be anyone's
// files), hands nothing on. Either way the file is written; what changed is
// said on standard error but does not count as a warning of the run.
void KeepOwnership(const SharedFile& f, const struct stat& old) {
  const std::string where = CauseDosName(f.name) + ": " + f.targetPath;
  if (old.st_nlink > 1) {
    ReportCause(where + " had " + std::to_string(old.st_nlink) +
                " names (hard links): nothing is handed on from it, the new file is " + OwnerText(f.fd));
    return;
  }
  if (old.st_uid != 0 && old.st_uid != geteuid()) {
    ReportCause(where + " was owned by " + UserText(old.st_uid) + ", not root or the running user: the new file is " +
                OwnerText(f.fd));
    return;
  }
  struct stat now {};
  if (fstat(f.fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      fchown(f.fd, old.st_uid, old.st_gid) != 0) {
    const std::string why = ErrnoText();
    ReportCause(where + ": cannot keep owner " + UserText(old.st_uid) + " and group " + GroupText(old.st_gid) + " (" +
                why + "): the new file is " + OwnerText(f.fd));
  }
  fchmod(f.fd, old.st_mode & 0777);
}

// One attempt to create a file (read-write, compatibility mode). The file
// is written to a temporary file beside its target and renamed over it on
// close; the file it replaces is held meanwhile with the create's sharing
// locks. Only a regular file is replaced.
bool AttemptCreate(SharedFile& f, uint32_t recordSize) {
  ResolvedEntry entry = ResolveCreateEntry(f.name);
  f.outcome = entry.outcome;
  if (!entry.outcome.ok()) return false;
  int lockFd = -1;
  if (entry.exists()) {
    if (!S_ISREG(entry.st.st_mode)) return RefuseNotRegular(f, entry);
    lockFd = OpenEntry(entry, O_RDONLY, HardLinkRule::kPassBy);  // a hold only: nothing of it is read
    // A file this user may not read is replaced without the hold.
    if (lockFd < 0 && entry.outcome.failure == PathFailure::kChanged) {
      f.outcome = entry.outcome;
      return false;
    }
    entry.outcome.failure = PathFailure::kNone;
    if (lockFd >= 0 && !AcquireShareLock(lockFd, CreateShareMode())) {
      close(lockFd);
      f.outcome.failure = PathFailure::kSharingConflict;
      return false;
    }
  }
  std::string tempName;
  const int fd = CreateTempBeside(entry.dirFd, entry.name, tempName);
  if (fd < 0) {
    f.outcome.failure = PathFailure::kSystemError;
    f.outcome.error = errno;
    CloseQuietly(lockFd);
    return false;
  }
  AcquireShareLock(fd, CreateShareMode());
  Attach(f, fd, recordSize);
  f.lockFd = lockFd;
  f.created = true;
  f.dirFd = std::exchange(entry.dirFd, -1);
  f.tempName = tempName;
  f.targetName = entry.name;
  f.targetPath = entry.outcome.hostPath;
  f.replacesFile = entry.exists();
  if (f.replacesFile) KeepOwnership(f, entry.st);
  return true;
}

void RequireOpen(const SharedFile& f, int code) {
  if (f.fd < 0) RaiseIoError(code, f.name, "file not open");
}

void WriteAll(SharedFile& f, const char* data, size_t count, int64_t offset) {
  if (!::WriteAll(f.fd, data, count, f.seekable ? offset : -1))
    RaiseIoError(101, f.name, "write failed: " + (errno != 0 ? ErrnoText() : std::string("nothing written")));
}

// A created file is synced to disk before it replaces its target. Every
// megabyte written, the disk writes of that part are started already, and
// every 8 megabytes a background sync stores what has come so far, so that
// the sync at the end has only the rest to wait for.
constexpr int64_t kWriteBackChunk = 1 << 20;
constexpr int64_t kBackgroundSyncStep = 8 << 20;

}  // namespace

void StartWriteBack(SharedFile& f, int64_t from, int64_t to) {
  if (!f.created || from / kWriteBackChunk == to / kWriteBackChunk) return;
  const int64_t chunkEnd = to / kWriteBackChunk * kWriteBackChunk;
  sync_file_range(f.fd, chunkEnd - kWriteBackChunk, kWriteBackChunk, SYNC_FILE_RANGE_WRITE);
  if (from / kBackgroundSyncStep != to / kBackgroundSyncStep) RequestBackgroundSync(f.syncer, f.fd);
}

namespace {

// Writes out the pending output. The buffer is emptied also when the write
// fails, and keeps its room for the next lines.
void Flush(SharedFile& f) {
  if (f.writeBuffer.empty()) return;
  const int64_t at = f.position - static_cast<int64_t>(f.writeBuffer.size());
  try {
    WriteAll(f, f.writeBuffer.data(), f.writeBuffer.size(), at);
  } catch (...) {
    f.writeBuffer.clear();
    throw;
  }
  f.writeBuffer.clear();
  StartWriteBack(f, at, f.position);
}

// Reads up to count bytes at offset (or from the stream); fewer only at the end.
size_t ReadAll(const SharedFile& f, char* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = f.seekable ? pread(f.fd, buffer + done, count - done, offset + static_cast<int64_t>(done))
                                 : read(f.fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIoError(100, f.name, "read failed: " + ErrnoText());
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

SharedFile::~SharedFile() { Release(*this); }

bool RetryAttempts(const std::function<bool()>& attempt, int32_t retries, uint32_t delayMs) {
  for (int32_t retriesMade = 0;; ++retriesMade) {
    if (attempt()) return true;
    WaitMs(delayMs);
    if (retriesMade >= retries) return false;
  }
}

bool OpenShared(SharedFile& f, uint32_t recordSize, uint8_t mode, int32_t retries, uint32_t delayMs) {
  Release(f);
  if (f.name.empty()) return AttachStandardStream(f, STDIN_FILENO, recordSize);
  ShareMode share;
  const bool valid = DecodeShareMode(mode, share);
  return RetryAttempts([&] { return valid && AttemptOpen(f, recordSize, share); }, retries, delayMs);
}

bool CreateShared(SharedFile& f, uint32_t recordSize, int32_t retries, uint32_t delayMs) {
  Release(f);
  if (f.name.empty()) return AttachStandardStream(f, STDOUT_FILENO, recordSize);
  return RetryAttempts([&] { return AttemptCreate(f, recordSize); }, retries, delayMs);
}

bool OpenTextShared(SharedFile& f, int32_t retries, uint32_t delayMs) {
  return OpenShared(f, 1, 0x00, retries, delayMs);  // read-only, compatibility mode
}

bool CreateTextShared(SharedFile& f, int32_t retries, uint32_t delayMs) { return CreateShared(f, 1, retries, delayMs); }

size_t ReadBytes(SharedFile& f, void* buffer, size_t count) {
  RequireOpen(f, 100);
  Flush(f);
  const size_t n = ReadAll(f, static_cast<char*>(buffer), count, f.position);
  f.position += static_cast<int64_t>(n);
  return n;
}

size_t ReadBytesAt(const SharedFile& f, int64_t offset, void* buffer, size_t count) {
  RequireOpen(f, 100);
  if (!f.writeBuffer.empty()) RaiseIoError(100, f.name, "read at a position while writes are buffered");
  if (!f.seekable) RaiseIoError(100, f.name, "cannot read at a position of a stream");
  return ReadAll(f, static_cast<char*>(buffer), count, offset);
}

void ReadRecord(SharedFile& f, uint8_t* record) {
  const int64_t at = FilePosRecords(f);
  if (ReadBytes(f, record, f.recordSize) != f.recordSize)
    RaiseIoError(100, f.name, "short read at record " + std::to_string(at));
}

void WriteRecord(SharedFile& f, const uint8_t* record) {
  RequireOpen(f, 101);
  Flush(f);
  WriteAll(f, reinterpret_cast<const char*>(record), f.recordSize, f.position);
  f.position += f.recordSize;
}

void WriteBytes(SharedFile& f, const void* data, size_t count) {
  RequireOpen(f, 101);
  if (count >= kTextBufferSize) {
    // A large block goes out in one write of its own, after what is pending.
    Flush(f);
    const int64_t at = f.position;
    WriteAll(f, static_cast<const char*>(data), count, at);
    f.position += static_cast<int64_t>(count);
    StartWriteBack(f, at, f.position);
    return;
  }
  f.writeBuffer.append(static_cast<const char*>(data), count);
  f.position += static_cast<int64_t>(count);
  if (f.writeBuffer.size() >= kTextBufferSize) Flush(f);
}

void WriteTextLine(SharedFile& f, std::string_view line) {
  RequireOpen(f, 101);
  f.writeBuffer.append(line);
  f.writeBuffer.append("\r\n", 2);
  f.position += static_cast<int64_t>(line.size() + 2);
  if (f.writeBuffer.size() >= kTextBufferSize) Flush(f);
}

void SeekRecord(SharedFile& f, int64_t record) {
  RequireOpen(f, 100);
  Flush(f);
  f.position = record * f.recordSize;
}

int64_t FilePosRecords(const SharedFile& f) { return f.position / (f.recordSize == 0 ? 1 : f.recordSize); }

int64_t FileSizeBytes(SharedFile& f) {
  RequireOpen(f, 100);
  Flush(f);
  struct stat st {};
  if (fstat(f.fd, &st) != 0) RaiseIoError(100, f.name, "cannot take the size: " + ErrnoText());
  return static_cast<int64_t>(st.st_size);
}

int64_t FileSizeRecords(SharedFile& f) { return FileSizeBytes(f) / f.recordSize; }

bool EndOfFile(SharedFile& f) { return f.position + static_cast<int64_t>(f.recordSize) > FileSizeBytes(f); }

namespace {

// While it lives, the signals that end a program wait on this thread: a
// complete file's temporary name and its rename over the target are done
// together, so that a program ended by one leaves no named temporary file.
struct EndingSignalsHeld {
  sigset_t previous;
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
};

}  // namespace

void CloseFile(SharedFile& f) {
  if (f.fd < 0) {
    Release(f);
    return;
  }
  Flush(f);
  if (f.created) {
    // A background sync still running waits for the same disk writes; the
    // thread is stopped once this sync is through.
    const bool synced = fsync(f.fd) == 0;
    f.syncer.reset();
    if (!synced) RaiseIoError(101, f.name, "cannot write the file to disk: " + ErrnoText());
    const EndingSignalsHeld held;
    if (f.tempName.empty()) NameUnnamedFile(f);
    if (renameat(f.dirFd, f.tempName.c_str(), f.dirFd, f.targetName.c_str()) != 0)
      RaiseIoError(101, f.name, "cannot replace the file: " + ErrnoText());
    f.tempName.clear();
  }
  Release(f);
}

void AbandonFile(SharedFile& f) {
  f.writeBuffer.clear();
  Release(f);
}

int32_t GetFileSize(const std::string& name) {
  if (name.empty()) return -1;  // no file named: the size of standard input means nothing
  SharedFile f(name);
  if (!OpenShared(f, 1, kReadDenyNone, 1, 1)) return -1;
  const int64_t size = FileSizeBytes(f);
  Release(f);
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const ResolvedEntry entry = ResolveExistingEntry(name);
  if (!entry.outcome.ok()) return CountsAsFound(entry.outcome);
  return !S_ISDIR(entry.st.st_mode);
}

// Refused, as under DOS file sharing, while another open holds the file.
bool DeleteFile(const std::string& name) {
  if (name.empty()) return false;
  ResolvedEntry entry = ResolveExistingEntry(name);
  if (!entry.outcome.ok() || S_ISDIR(entry.st.st_mode)) return false;
  if (S_ISREG(entry.st.st_mode)) {
    const int fd = OpenEntry(entry, O_RDONLY, HardLinkRule::kPassBy);  // only to see who holds it
    if (fd < 0 && entry.outcome.failure == PathFailure::kChanged) return false;
    if (fd >= 0) {
      const bool held = HeldByOthers(fd);
      close(fd);
      if (held) return false;
    }
  }
  return unlinkat(entry.dirFd, entry.name.c_str(), 0) == 0;
}
