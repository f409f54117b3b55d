#include "filelist/outputs/web/folder_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "shared/background_thread.h"
#include "shared/cause_line.h"
#include "shared/dospath.h"
#include "shared/write_all.h"

namespace {

bool noExchangeForTests = false;

constexpr size_t kRemovingThreads = 8;
constexpr size_t kNamesPerThread = 32;  // fewer names than this take no more threads
// A sync waits for the disk: many at once share the file system's journal
// commits and the disk's cache flushes.
constexpr size_t kSyncingThreads = 32;
constexpr char kMarkerText[] = "A folder of web pages of qz-veska\n";
// The most of a marker read back: the names of a run's files, a line each.
constexpr off_t kMostMarkerBytes = 64 << 20;
// The most a set's folder and files give: nothing written by group or others.
constexpr mode_t kSetBits = 0755;

std::string ErrorText(int error) { return std::strerror(error); }

void SplitPath(const std::string& target, std::string& parent, std::string& base) {
  std::string path = target;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    parent = ".";
    base = path;
  } else {
    parent = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

// The folder of a host path, reached under the link rule of every path
// the programs open (a link on the way is followed only when it belongs to
// root or the running user); -1 with the reason.
int OpenTrustedFolder(const std::string& path, std::string& reason) {
  ResolvedEntry entry = ResolveHostEntry(path + "/.");  // "." names the folder itself, links before it walked
  int fd = -1;
  if (entry.outcome.ok()) fd = OpenEntry(entry, O_RDONLY | O_DIRECTORY);
  if (fd < 0) reason = FailureText(entry.outcome);
  return fd;
}

// A manifest line names a file of the folder itself: no separator, not
// "." or "..", not empty.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The names the manifest of the folder at dirFd lists; false when it has
// none (or it is not a regular file).
bool ReadManifest(int dirFd, std::vector<std::string>& names) {
  const int fd = openat(dirFd, kManifestName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string name = text.substr(start, end - start);
    if (PlainName(name)) names.push_back(name);
  }
  return true;
}

// The entries of the folder at dirFd other than . and ..
bool ListFolder(int dirFd, std::vector<std::string>& entries) {
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") entries.push_back(name);
  }
  closedir(dir);
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Takes the lock a run holds on its marker while it works; false when
// another run holds it (or the lock cannot be had).
bool LockMarker(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The marker of the folder at dirFd, open for its lock; -1 with errno when
// there is none, or ENOENT when it is not a regular file of the running
// user with one name.
int OpenMarker(int dirFd) {
  const int fd = openat(dirFd, kMarkerName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// The names a run writes in its folder: the marker, the manifest and the
// pages (index.html, dir-NNN.html, dir-NNN-K.html).
bool RunFileName(const std::string& name) {
  if (name == kMarkerName || name == kManifestName || name == "index.html") return true;
  const auto digits = [&name](size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  const std::string ending = ".html";
  if (name.size() < 12 || name.compare(0, 4, "dir-") != 0 || !digits(4, 7) ||
      name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
    return false;
  const size_t end = name.size() - ending.size();
  return end == 7 || (name[7] == '-' && digits(8, end));
}

// An old set: every entry is named by its manifest (or the folder is empty).
bool CheckOldSet(int oldFd, const std::string& target, std::string& reason) {
  std::vector<std::string> entries, names;
  if (!ListFolder(oldFd, entries)) {
    reason = target + " cannot be read: " + ErrorText(errno);
    return false;
  }
  const bool hasManifest = ReadManifest(oldFd, names);
  const std::set<std::string> known(names.begin(), names.end());
  for (const std::string& entry : entries) {
    if (hasManifest && (entry == kManifestName || entry == kMarkerName || known.count(entry) != 0)) continue;
    reason = target + " holds " + entry + ", which no earlier run wrote there; nothing is written";
    return false;
  }
  return true;
}

// Does work(name) for every name on several threads at once, each taking
// the next name not yet taken; where no more threads can be started, fewer
// do it.
template <typename Work>
void ForEachName(const std::vector<std::string>& names, size_t mostThreads, const Work& work) {
  std::atomic<size_t> next{0};
  auto takeNames = [&] {
    for (size_t i; (i = next.fetch_add(1)) < names.size();) work(names[i]);
  };
  const size_t threads = std::min<size_t>(mostThreads, names.size() / kNamesPerThread + 1);
  std::vector<pthread_t> helpers;
  for (pthread_t helper; helpers.size() + 1 < threads && StartThread(helper, takeNames);) helpers.push_back(helper);
  takeNames();
  for (const pthread_t helper : helpers) pthread_join(helper, nullptr);
}

// Removing a file waits for the file system to free its blocks (and, where
// it discards them, for the disk): the files are removed by several
// threads at once.
void UnlinkAll(int dirFd, const std::vector<std::string>& names) {
  ForEachName(names, kRemovingThreads, [dirFd](const std::string& name) { unlinkat(dirFd, name.c_str(), 0); });
}

// Every file of the folder at dirFd by the names, on the disk; false with
// the reason of the first that could not be.
bool SyncAll(int dirFd, const std::vector<std::string>& names, std::string& reason) {
  std::mutex lock;
  std::string failure;
  ForEachName(names, kSyncingThreads, [&](const std::string& name) {
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) close(fd);
    const std::lock_guard<std::mutex> held(lock);
    if (!ok && failure.empty()) failure = name + " cannot be written to disk: " + ErrorText(error);
  });
  reason = failure;
  return failure.empty();
}

// The old set's files by its manifest, the manifest, its marker, then the
// folder.
void RemoveOldSet(int parentFd, const std::string& name, const std::string& shownAs, std::string& warning) {
  const int oldFd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (oldFd < 0) {
    warning = "the old set " + shownAs + " could not be opened to be removed: " + ErrorText(errno);
    return;
  }
  std::vector<std::string> names;
  ReadManifest(oldFd, names);
  UnlinkAll(oldFd, names);
  unlinkat(oldFd, kManifestName, 0);
  unlinkat(oldFd, kMarkerName, 0);
  close(oldFd);
  if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0)
    warning = "the old set " + shownAs + " was not removed: " + ErrorText(errno);
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string FolderOwnerText(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return "of unknown owner";
  return "owned by " + UserText(st.st_uid) + ", group " + GroupText(st.st_gid) + ", mode " + ModeText(st.st_mode);
}

// The new folder takes the old one's owner and group only when the old one
// belongs to root or the running user: given to anyone else, it would let
// that user change the pages the run wrote. Its mode is at most the old
// one's, never writable by group or others (who could change the set under
// the run's name) and without the setuid, setgid and sticky bits. Without
// an old folder, the mode the umask gives a new one, less the same bits.
void HandOnOwnership(const FolderSet& set) {
  if (!set.oldExists) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(set.stagingFd, 0777 & ~mask & kSetBits);
    return;
  }
  fchmod(set.stagingFd, set.oldMode & kSetBits);
  if (set.oldUid != 0 && set.oldUid != geteuid()) {
    ReportCause(set.target + " was owned by " + UserText(set.oldUid) +
                ", not root or the running user: the new set is " + FolderOwnerText(set.stagingFd));
    return;
  }
  struct stat now {};
  if (fstat(set.stagingFd, &now) != 0 || (now.st_uid == set.oldUid && now.st_gid == set.oldGid)) return;
  if (fchown(set.stagingFd, set.oldUid, set.oldGid) == 0) return;
  const std::string why = ErrorText(errno);
  fchown(set.stagingFd, static_cast<uid_t>(-1), set.oldGid);  // the group, where the owner cannot be given
  ReportCause(set.target + ": cannot keep owner " + UserText(set.oldUid) + " and group " + GroupText(set.oldGid) +
              " (" + why + "): the new set is " + FolderOwnerText(set.stagingFd));
}

// The marker's names in order, as the set's files are made on more than
// one thread: the same lines, so a marker read meanwhile lists the same
// files.
void SortMarkerNames(const FolderSet& set) {
  struct stat st {};
  if (set.markerFd < 0 || fstat(set.markerFd, &st) != 0 || st.st_size > kMostMarkerBytes) return;
  std::string text(static_cast<size_t>(st.st_size), '\0');
  if (pread(set.markerFd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return;
  const size_t head = sizeof kMarkerText - 1;
  if (text.compare(0, head, kMarkerText) != 0 || text.back() != '\n') return;
  std::vector<std::string> names;
  for (size_t start = head, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    names.push_back(text.substr(start, end - start + 1));
  std::sort(names.begin(), names.end());
  text.resize(head);
  for (const std::string& name : names) text += name;
  WriteAll(set.markerFd, text.data(), text.size(), 0);
}

// The names in order, as the set's files are made on more than one thread.
bool WriteManifest(FolderSet& set, std::string& reason) {
  std::vector<std::string> names = set.written;
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  const int fd = openat(set.stagingFd, kManifestName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "the manifest cannot be created: " + ErrorText(errno);
    return false;
  }
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  const int error = errno;
  close(fd);
  if (!ok) reason = "the manifest cannot be written: " + ErrorText(error);
  return ok;
}

bool ExchangeRefused(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Where the file system has no exchanging rename: the old set aside under a
// new name, the new one into place (for a moment there is no target).
bool RenameAside(FolderSet& set, std::string& asideName, std::string& reason) {
  struct stat st {};
  int attempt = 0;
  do {
    asideName = "." + set.base + ".qzold" + std::to_string(getpid()) + "-" + std::to_string(attempt++);
  } while (fstatat(set.parentFd, asideName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0);
  if (renameat(set.parentFd, set.base.c_str(), set.parentFd, asideName.c_str()) != 0) {
    reason = "the old set cannot be renamed aside: " + ErrorText(errno);
    asideName.clear();
    return false;
  }
  if (renameat(set.parentFd, set.stagingName.c_str(), set.parentFd, set.base.c_str()) != 0) {
    reason = "the new set cannot be renamed into place: " + ErrorText(errno);
    renameat(set.parentFd, asideName.c_str(), set.parentFd, set.base.c_str());
    asideName.clear();
    return false;
  }
  return true;
}

bool SwapIn(FolderSet& set, std::string& oldName, std::string& reason) {
  if (!set.oldExists) {
    if (renameat2(set.parentFd, set.stagingName.c_str(), set.parentFd, set.base.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EEXIST) {
      reason = set.target + " appeared while the new set was written";
      return false;
    }
    if (!ExchangeRefused(errno) ||
        renameat(set.parentFd, set.stagingName.c_str(), set.parentFd, set.base.c_str()) != 0) {
      reason = "the new set cannot be renamed into place: " + ErrorText(errno);
      return false;
    }
    return true;
  }
  if (!noExchangeForTests &&
      renameat2(set.parentFd, set.stagingName.c_str(), set.parentFd, set.base.c_str(), RENAME_EXCHANGE) == 0) {
    oldName = set.stagingName;
    return true;
  }
  if (!noExchangeForTests && !ExchangeRefused(errno)) {
    reason = "the new set cannot be swapped in: " + ErrorText(errno);
    return false;
  }
  return RenameAside(set, oldName, reason);
}

// The new set's folder, made as mkdtemp makes one (a name of random
// letters, mode 0700) but inside the parent already opened under the link
// rule, so that no link swapped in on the way since can move it. False
// with errno.
bool MakeStagingFolder(FolderSet& set) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
    std::string name = "." + set.base + ".qz";
    for (const unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
    if (mkdirat(set.parentFd, name.c_str(), 0700) == 0) {
      set.stagingName = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The new folder's marker, locked before it has its name (an unnamed file
// named through /proc/self/fd once locked and written), so that no other
// run ever finds it unlocked while this one works. Where the file system
// has no unnamed files, it is created and locked at once. False with errno.
bool MarkStagingFolder(FolderSet& set) {
  int fd = openat(set.stagingFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = openat(set.stagingFd, kMarkerName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const size_t size = sizeof kMarkerText - 1;
  bool ok = LockMarker(fd) && write(fd, kMarkerText, size) == static_cast<ssize_t>(size);
  if (ok && unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    ok = linkat(AT_FDCWD, self.c_str(), set.stagingFd, kMarkerName, AT_SYMLINK_FOLLOW) == 0;
  }
  if (!ok) {
    const int error = errno;
    if (!unnamed) unlinkat(set.stagingFd, kMarkerName, 0);
    close(fd);
    errno = error;
    return false;
  }
  set.markerFd = fd;
  return true;
}

// The names a run noted in its marker (one a line after the marker's own
// text): the files it made in its folder besides the pages.
std::set<std::string> NotedNames(int markerFd) {
  std::set<std::string> names;
  struct stat st {};
  if (fstat(markerFd, &st) != 0 || st.st_size <= 0 || st.st_size > kMostMarkerBytes) return names;
  std::string text(static_cast<size_t>(st.st_size), '\0');
  const ssize_t got = pread(markerFd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    names.insert(text.substr(start, end - start));
  return names;
}

// What a killed run left beside the target, kept: said on standard error.
void KeepLeftover(const FolderSet& set, const std::string& name, const std::string& why) {
  ReportCause(set.target + ": kept " + JoinPath(set.parent, name) + ", though named as a run's own folder: " + why);
}

// Why the leftover at dirFd (marked, its marker locked by this run) may not
// be removed: an entry that is no file a run writes, or not a regular file
// of the running user. Empty when it may; names gets its entries.
std::string LeftoverContentFault(int dirFd, int markerFd, std::vector<std::string>& names) {
  if (!ListFolder(dirFd, names)) return "it cannot be read: " + ErrorText(errno);
  const std::set<std::string> noted = NotedNames(markerFd);
  for (const std::string& name : names) {
    struct stat st {};
    if (!RunFileName(name) && noted.count(name) == 0) return "it holds " + name + ", which no run writes";
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "it cannot be read: " + ErrorText(errno);
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid())
      return "it holds " + name + ", which is not a file of the running user";
  }
  return "";
}

// One entry beside the target named as a run's folder: removed when it is
// a folder of the running user, marked, unlocked and holding only files a
// run writes; left alone while a run holds its lock; otherwise kept and
// reported. Everything goes through the folder's descriptor, never
// following a link.
void CleanLeftover(const FolderSet& set, const std::string& name) {
  struct stat st {};
  if (fstatat(set.parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // gone meanwhile
  if (!S_ISDIR(st.st_mode)) return KeepLeftover(set, name, "it is not a folder");
  if (st.st_uid != geteuid())
    return KeepLeftover(set, name, "it belongs to " + UserText(st.st_uid) + ", not to the running user");
  const int dirFd = openat(set.parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return KeepLeftover(set, name, "it cannot be opened: " + ErrorText(errno));
  struct stat opened {};
  if (fstat(dirFd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    close(dirFd);  // replaced meanwhile: looked at by the next run
    return;
  }
  const int markerFd = OpenMarker(dirFd);
  if (markerFd < 0) {
    close(dirFd);
    return KeepLeftover(set, name,
                        std::string("no run marked it as its own (no ") + kMarkerName + " of the running user)");
  }
  if (!LockMarker(markerFd)) {  // a run works in it
    close(markerFd);
    close(dirFd);
    return;
  }
  std::vector<std::string> names;
  const std::string fault = LeftoverContentFault(dirFd, markerFd, names);
  if (!fault.empty()) {
    close(markerFd);
    close(dirFd);
    return KeepLeftover(set, name, fault);
  }
  names.erase(std::remove(names.begin(), names.end(), std::string(kMarkerName)), names.end());
  UnlinkAll(dirFd, names);
  unlinkat(dirFd, kMarkerName, 0);  // the marker last: a removal cut short stays marked
  close(markerFd);
  close(dirFd);
  if (unlinkat(set.parentFd, name.c_str(), AT_REMOVEDIR) != 0)
    return KeepLeftover(set, name, "it could not be removed: " + ErrorText(errno));
  ReportCause(set.target + ": removed " + JoinPath(set.parent, name) + ", left by a run that did not finish");
}

// Every entry beside the target whose name a run's folder would have.
void CleanLeftovers(const FolderSet& set) {
  std::vector<std::string> entries;
  if (!ListFolder(set.parentFd, entries)) return;
  std::sort(entries.begin(), entries.end());
  const std::string prefix = "." + set.base + ".qz";
  for (const std::string& name : entries)
    if (name.compare(0, prefix.size(), prefix) == 0) CleanLeftover(set, name);
}

// Every file of the set on the disk, and its marker (the manifest is
// synced as it is written).
bool SyncSetFiles(FolderSet& set, std::string& reason) {
  if (!SyncAll(set.stagingFd, set.written, reason)) return false;
  if (fsync(set.markerFd) != 0) {
    reason = std::string(kMarkerName) + " cannot be written to disk: " + ErrorText(errno);
    return false;
  }
  return true;
}

// The lock on the old set's marker, taken before the swap so that no other
// run takes the old set, renamed aside or exchanged out, for a leftover
// while this one removes it; -1 when it has none.
int LockOldMarker(const FolderSet& set) {
  const int oldFd = openat(set.parentFd, set.base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (oldFd < 0) return -1;
  int fd = OpenMarker(oldFd);
  close(oldFd);
  if (fd >= 0 && !LockMarker(fd)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

}  // namespace

void SetNoExchangeForTests(bool noExchange) { noExchangeForTests = noExchange; }

FolderSet::~FolderSet() {
  AbandonFolderSet(*this);
  if (parentFd >= 0) close(parentFd);
}

namespace {

// The target and its parent checked, the parent opened (set.parentFd); old
// holds what the target is when it exists.
bool OpenTarget(const std::string& target, FolderSet& set, struct stat& old, std::string& reason) {
  set.target = target;
  SplitPath(target, set.parent, set.base);
  if (!PlainName(set.base)) {
    reason = target + " does not name a folder";
    return false;
  }
  set.parentFd = OpenTrustedFolder(set.parent, reason);
  if (set.parentFd < 0) {
    reason = "the folder " + set.parent + " cannot be opened: " + reason;
    return false;
  }
  if (faccessat(set.parentFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    reason = "the folder " + set.parent + " cannot be written: " + ErrorText(errno);
    return false;
  }
  set.oldExists = fstatat(set.parentFd, set.base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!set.oldExists && errno != ENOENT) {
    reason = target + " cannot be examined: " + ErrorText(errno);
    return false;
  }
  if (set.oldExists) {
    if (!S_ISDIR(old.st_mode)) {
      reason = target + " is not a folder (a link or a file is not replaced)";
      return false;
    }
    const int oldFd = openat(set.parentFd, set.base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (oldFd < 0) {
      reason = target + " cannot be opened: " + ErrorText(errno);
      return false;
    }
    const bool clean = CheckOldSet(oldFd, target, reason);
    close(oldFd);
    if (!clean) return false;
    set.oldUid = old.st_uid;
    set.oldGid = old.st_gid;
    set.oldMode = old.st_mode;
  }
  return true;
}

}  // namespace

bool CheckFolderSet(const std::string& target, std::string& reason) {
  FolderSet set;
  struct stat old {};
  return OpenTarget(target, set, old, reason);
}

bool BeginFolderSet(const std::string& target, FolderSet& set, std::string& reason) {
  struct stat old {};
  if (!OpenTarget(target, set, old, reason)) return false;
  CleanLeftovers(set);
  if (!MakeStagingFolder(set)) {
    reason = "a new folder cannot be made beside " + target + ": " + ErrorText(errno);
    return false;
  }
  set.stagingFd = openat(set.parentFd, set.stagingName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (set.stagingFd < 0 || !MarkStagingFolder(set)) {
    reason = "the new folder beside " + target + " cannot be " + (set.stagingFd < 0 ? "opened: " : "marked: ") +
             ErrorText(errno);
    AbandonFolderSet(set);
    return false;
  }
  return true;
}

int CreateSetFile(FolderSet& set, const std::string& name, std::string& reason) {
  const int fd =
      openat(set.stagingFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666 & kSetBits);
  if (fd < 0) {
    reason = name + " cannot be created: " + ErrorText(errno);
    return -1;
  }
  {
    const std::lock_guard<std::mutex> hold(set.creating);
    set.written.push_back(name);
  }
  NoteSetFile(set, name);
  return fd;
}

int WriteWholeSetFile(FolderSet& set, const std::string& name, std::string_view text, std::string& reason) {
  const int fd = CreateSetFile(set, name, reason);
  if (fd < 0 || WriteAll(fd, text.data(), text.size(), -1)) return fd;
  reason = name + " cannot be written: " + ErrorText(errno);
  close(fd);
  return -1;
}

void NoteSetFile(FolderSet& set, const std::string& name) {
  const std::lock_guard<std::mutex> hold(set.creating);
  if (set.markerFd < 0) return;
  // A name the marker misses only keeps a killed run's folder, for the
  // sysop to remove: nothing else depends on the note.
  const std::string line = name + "\n";
  if (write(set.markerFd, line.data(), line.size()) < 0) return;
}

bool CommitFolderSet(FolderSet& set, std::string& reason, std::string& warning) {
  SortMarkerNames(set);
  if (!WriteManifest(set, reason) || !SyncSetFiles(set, reason)) return false;
  HandOnOwnership(set);
  if (fsync(set.stagingFd) != 0) {
    reason = "the new set cannot be synced: " + ErrorText(errno);
    return false;
  }
  const int oldMarkerFd = set.oldExists ? LockOldMarker(set) : -1;
  std::string oldName;
  const bool swapped = SwapIn(set, oldName, reason);
  if (swapped) {
    close(set.stagingFd);
    set.stagingFd = -1;
    set.stagingName.clear();
    set.written.clear();
    fsync(set.parentFd);
    if (!oldName.empty()) RemoveOldSet(set.parentFd, oldName, JoinPath(set.parent, oldName), warning);
    close(set.markerFd);
    set.markerFd = -1;
  }
  if (oldMarkerFd >= 0) close(oldMarkerFd);
  return swapped;
}

void AbandonFolderSet(FolderSet& set) {
  if (set.stagingFd >= 0) {
    for (const std::string& name : set.written) unlinkat(set.stagingFd, name.c_str(), 0);
    unlinkat(set.stagingFd, kManifestName, 0);
    if (set.markerFd >= 0) unlinkat(set.stagingFd, kMarkerName, 0);
    close(set.stagingFd);
    set.stagingFd = -1;
  }
  if (set.markerFd >= 0) close(set.markerFd);
  set.markerFd = -1;
  if (!set.stagingName.empty() && set.parentFd >= 0) unlinkat(set.parentFd, set.stagingName.c_str(), AT_REMOVEDIR);
  set.stagingName.clear();
  set.written.clear();
}
