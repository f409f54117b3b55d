/*
 * Emulates DOS sharing with open-file-description locks on four reserved bytes. DecodeShareMode or
 * CreateShareMode says what an open wants, and AcquireShareLock marks it on the descriptor and
 * looks for opposing marks of other opens. ShareLocksWork runs the same path on a temporary file.
 */
#include "shared/sharelock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

constexpr off_t kLockBase = static_cast<off_t>(1) << 62;
constexpr off_t kHasRead = kLockBase + 0, kHasWrite = kLockBase + 1;
constexpr off_t kDeniesRead = kLockBase + 2, kDeniesWrite = kLockBase + 3;

bool SetLock(int fd, short type, off_t start, off_t length) {
  // The braces zero l_pid, which the F_OFD commands require to be 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another open file description holds a lock on the byte range.
bool LockedByOthers(int fd, off_t start, off_t length) {
  // Probes as a writer because the marks are read locks, which a read probe would not conflict
  // with. Locks of fd's own open file description are not reported.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = start;
  probe.l_len = length;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;  // cannot tell: count as busy
  return probe.l_type != F_UNLCK;
}

}  // namespace

bool DecodeShareMode(uint8_t dosMode, ShareMode& mode) {
  const int access = dosMode & 0x07;
  const int sharing = (dosMode >> 4) & 0x07;
  // Refused codes leave mode untouched. 0x22 passes: access 2 gives read and write, sharing 2
  // gives denyWrite.
  if (access > 2 || sharing > 4 || (dosMode & 0x08) != 0) return false;
  mode = ShareMode{};
  mode.read = access == 0 || access == 2;
  mode.write = access == 1 || access == 2;
  mode.denyRead = sharing == 1 || sharing == 3;
  mode.denyWrite = sharing == 1 || sharing == 2;
  return true;
}

ShareMode CreateShareMode() {
  ShareMode mode;
  mode.read = mode.write = true;
  return mode;
}

// The locks are taken first and the conflicts checked afterwards, so that of
// two opens racing each other at least one sees the other (both may fail;
// the retrying opens try again).
bool AcquireShareLock(int fd, const ShareMode& mode) {
  const struct {
    bool wanted;
    off_t byte;
  } mine[] = {
      {mode.read, kHasRead}, {mode.write, kHasWrite}, {mode.denyRead, kDeniesRead}, {mode.denyWrite, kDeniesWrite}};
  bool ok = true;
  // Read locks are shared, so several opens can hold the same mark at once.
  for (const auto& m : mine)
    if (m.wanted && !SetLock(fd, F_RDLCK, m.byte, 1)) ok = false;
  if (ok) {
    const bool conflict =
        (mode.read && LockedByOthers(fd, kDeniesRead, 1)) || (mode.write && LockedByOthers(fd, kDeniesWrite, 1)) ||
        (mode.denyRead && LockedByOthers(fd, kHasRead, 1)) || (mode.denyWrite && LockedByOthers(fd, kHasWrite, 1));
    ok = !conflict;
  }
  // Clears all four bytes, including marks set before one failed.
  if (!ok) SetLock(fd, F_UNLCK, kLockBase, 4);
  return ok;
}

bool HeldByOthers(int fd) { return LockedByOthers(fd, kLockBase, 4); }

bool ShareLocksWork() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qz-sharecheck-XXXXXX";
  int first = mkstemp(pattern.data());
  if (first < 0) {
    pattern = "/tmp/qz-sharecheck-XXXXXX";
    first = mkstemp(pattern.data());
  }
  if (first < 0) return false;
  // A second open, not a dup: duplicates share one open file description, whose locks never
  // conflict with each other. It must precede the unlink, which removes the name.
  const int second = open(pattern.c_str(), O_RDONLY | O_CLOEXEC);
  unlink(pattern.c_str());
  bool works = false;
  if (second >= 0) {
    ShareMode denyWriter;
    DecodeShareMode(0x22, denyWriter);
    ShareMode reader;
    DecodeShareMode(0x40, reader);
    // The second descriptor asks for write access, which the first denies, so it must be refused;
    // as a reader denying nothing it must succeed and still see the first.
    works = AcquireShareLock(first, denyWriter) && !AcquireShareLock(second, denyWriter) &&
            AcquireShareLock(second, reader) && HeldByOthers(second);
    close(second);
  }
  close(first);
  return works;
}
