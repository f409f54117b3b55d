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
#include <cstring>
#include <set>
#include <system_error>
#include <thread>

#include "shared/dospath.h"

namespace {

bool noExchangeForTests = false;

constexpr size_t kRemovingThreads = 8;
constexpr size_t kNamesPerThread = 32;  // fewer names than this take no more threads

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
    if (hasManifest && (entry == kManifestName || known.count(entry) != 0)) continue;
    reason = target + " holds " + entry + ", which no earlier run wrote there; nothing is written";
    return false;
  }
  return true;
}

// Removing a file waits for the file system to free its blocks (and, where
// it discards them, for the disk): the files are removed by several threads
// at once, each taking the next name not yet taken. Where no more threads
// can be started, fewer do it.
void UnlinkAll(int dirFd, const std::vector<std::string>& names) {
  std::atomic<size_t> next{0};
  auto removeNames = [&] {
    for (size_t i; (i = next.fetch_add(1)) < names.size();) unlinkat(dirFd, names[i].c_str(), 0);
  };
  const size_t threads = std::min<size_t>(kRemovingThreads, names.size() / kNamesPerThread + 1);
  std::vector<std::thread> helpers;
  try {
    while (helpers.size() + 1 < threads) helpers.emplace_back(removeNames);
  } catch (const std::system_error&) {
  }
  removeNames();
  for (std::thread& helper : helpers) helper.join();
}

// The old set's files by its manifest, the manifest, then the folder.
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
  close(oldFd);
  if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0)
    warning = "the old set " + shownAs + " was not removed: " + ErrorText(errno);
}

// The new folder takes the old one's owner, group and mode where allowed.
void TakeOwnership(const FolderSet& set, const struct stat* old) {
  if (old == nullptr) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(set.stagingFd, 0777 & ~mask);
    return;
  }
  if (fchown(set.stagingFd, old->st_uid, old->st_gid) != 0 &&
      fchown(set.stagingFd, static_cast<uid_t>(-1), old->st_gid) != 0) {
    // Neither owner nor group may be given: the folder stays the running user's.
  }
  fchmod(set.stagingFd, old->st_mode & 07777);
}

bool WriteManifest(FolderSet& set, std::string& reason) {
  std::string text;
  for (const std::string& name : set.written) text += name + "\n";
  const int fd = openat(set.stagingFd, kManifestName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "the manifest cannot be created: " + ErrorText(errno);
    return false;
  }
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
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
  if (!MakeStagingFolder(set)) {
    reason = "a new folder cannot be made beside " + target + ": " + ErrorText(errno);
    return false;
  }
  set.stagingFd = openat(set.parentFd, set.stagingName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (set.stagingFd < 0) {
    reason = "the new folder beside " + target + " cannot be opened: " + ErrorText(errno);
    unlinkat(set.parentFd, set.stagingName.c_str(), AT_REMOVEDIR);
    set.stagingName.clear();
    return false;
  }
  TakeOwnership(set, set.oldExists ? &old : nullptr);
  return true;
}

int CreateSetFile(FolderSet& set, const std::string& name, std::string& reason) {
  const int fd = openat(set.stagingFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = name + " cannot be created: " + ErrorText(errno);
    return -1;
  }
  set.written.push_back(name);
  return fd;
}

bool CommitFolderSet(FolderSet& set, std::string& reason, std::string& warning) {
  if (!WriteManifest(set, reason)) return false;
  // One sync of the file system for the whole set, before it is swapped in.
  if (syncfs(set.stagingFd) != 0) {
    reason = "the new set cannot be synced: " + ErrorText(errno);
    return false;
  }
  std::string oldName;
  if (!SwapIn(set, oldName, reason)) return false;
  close(set.stagingFd);
  set.stagingFd = -1;
  set.stagingName.clear();
  set.written.clear();
  fsync(set.parentFd);
  if (!oldName.empty()) RemoveOldSet(set.parentFd, oldName, set.parent + "/" + oldName, warning);
  return true;
}

void AbandonFolderSet(FolderSet& set) {
  if (set.stagingFd >= 0) {
    for (const std::string& name : set.written) unlinkat(set.stagingFd, name.c_str(), 0);
    unlinkat(set.stagingFd, kManifestName, 0);
    close(set.stagingFd);
    set.stagingFd = -1;
  }
  if (!set.stagingName.empty() && set.parentFd >= 0) unlinkat(set.parentFd, set.stagingName.c_str(), AT_REMOVEDIR);
  set.stagingName.clear();
  set.written.clear();
}
