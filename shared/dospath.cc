#include "shared/dospath.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "shared/drive_map.h"
#include "shared/text.h"

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

// One name still to be walked. The flag is kept per component because a single walk mixes both
// kinds: a mapped drive's folder, the DOS name behind it and link targets in between.
struct Component {
  std::string name;
  bool foldCase;  // a DOS component: case variants match; link targets and mappings match exactly
};

// The walk's position: an open folder, its host path, and what is left to walk.
struct Walk {
  // Owned by the walk and closed by its destructor, unless Finish has handed it over and left -1
  // here.
  int dirFd = -1;
  std::string dirPath;
  std::deque<Component> rest;
  // Counts the links of the whole walk, those in a drive's mapped folder included; it is not reset
  // per component.
  int links = 0;
  PathOutcome outcome;

  Walk() = default;
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    if (dirFd >= 0) close(dirFd);
  }
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Builds the path for messages and results only; the lookups themselves go through the folder
// descriptor. "/" and "a" give "/a", and an empty dir gives the bare name.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Appends (or, in front, inserts) the components of a name; isSeparator
// tells what separates them.
void AddComponents(std::deque<Component>& rest, const std::string& name, bool foldCase, bool inFront,
                   bool (*isSeparator)(char)) {
  std::vector<Component> parts;
  std::string part;
  for (char c : name) {
    if (isSeparator(c)) {
      // Empty parts are dropped, so "A\\B\" yields just A and B; a trailing separator therefore
      // has to be noticed by the caller.
      if (!part.empty()) parts.push_back({part, foldCase});
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back({part, foldCase});
  // A link's target goes in front: with "z" still to walk, the target "x/y" makes the queue x, y,
  // z.
  if (inFront)
    rest.insert(rest.begin(), parts.begin(), parts.end());
  else
    rest.insert(rest.end(), parts.begin(), parts.end());
}

bool IsSlash(char c) { return c == '/'; }

// Walks "." and ".." of the DOS components from index first on by their
// names: "." is left out, ".." takes back the component before it, and
// with none before it (the drive's root) it is left out too.
void FoldDotComponents(std::deque<Component>& rest, size_t first) {
  std::vector<Component> kept;
  for (size_t i = first; i < rest.size(); ++i) {
    if (rest[i].name == ".") continue;
    if (rest[i].name == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(rest[i]);
  }
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(first), rest.end());
  rest.insert(rest.end(), kept.begin(), kept.end());
}

// Returns false so that a caller can record the failure and leave in one statement.
bool Fail(Walk& w, PathFailure failure, int error, const std::string& where) {
  w.outcome.failure = failure;
  w.outcome.error = error;
  w.outcome.hostPath = where;
  return false;
}

// Moves the walk to the root folder or the current one.
bool StartAt(Walk& w, bool root, const std::string& text) {
  if (w.dirFd >= 0) close(w.dirFd);
  // O_PATH needs no read permission on the folder; it serves for lookups below it but cannot be
  // listed. If open fails, dirFd holds -1 and nothing is closed twice.
  w.dirFd = open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  w.dirPath = root ? "/" : text;
  if (w.dirFd < 0) return Fail(w, PathFailure::kSystemError, errno, root ? "/" : ".");
  return true;
}

// Opens the walk at the start of a host path: its components are walked exactly.
bool StartHostPath(Walk& w, const std::string& hostPath) {
  const bool root = !hostPath.empty() && hostPath[0] == '/';
  if (!StartAt(w, root, "")) return false;
  AddComponents(w.rest, hostPath, false, false, IsSlash);
  return true;
}

// Opens the walk at the start of a DOS name; false (with the outcome) for an
// empty name or an unmapped drive. dosComponents counts the name's own parts.
bool StartDosName(Walk& w, const std::string& dosName, size_t& dosComponents, bool& trailingSeparator) {
  if (dosName.empty()) return Fail(w, PathFailure::kNoName, 0, "");
  std::string rest = dosName;
  bool started = false;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
    const char letter = static_cast<char>(Upper_Char(rest[0]));
    const std::string mapped = DriveFolder(letter);  // "" when the drive is not mapped
    if (mapped.empty()) {
      w.outcome.drive = letter;
      return Fail(w, PathFailure::kDriveNotMapped, 0, "");
    }
    if (!StartHostPath(w, mapped)) return false;
    started = true;
    rest = rest.substr(2);
  }
  if (!started && !StartAt(w, !rest.empty() && IsSeparator(rest[0]), ".")) return false;
  const size_t before = w.rest.size();
  AddComponents(w.rest, rest, true, false, IsSeparator);
  if (started) FoldDotComponents(w.rest, before);
  dosComponents = w.rest.size() - before;
  trailingSeparator = !rest.empty() && IsSeparator(rest.back());
  return true;
}

// Sets errno last, so that LookUp's caller sees ENOENT whatever the calls before it left there.
int NotFound() {
  errno = ENOENT;
  return -1;
}

// The entry of the walk's folder named like c: the exact name when it is
// there, otherwise (for DOS components) the first case variant in byte
// order, folders passed over when filesOnly. Returns an O_PATH descriptor of
// the entry (its name in found), or -1 with errno.
int LookUp(const Walk& w, const Component& c, bool filesOnly, std::string& found) {
  // Set before the lookup so that the caller can name the path in a failure as well.
  found = c.name;
  // O_PATH with O_NOFOLLOW opens a link itself instead of its target, which lets WalkToEntry check
  // the owner before following. An exact match is returned even if it is a folder and filesOnly is
  // set.
  const int exact = openat(w.dirFd, c.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (exact >= 0 || errno != ENOENT || !c.foldCase || c.name == "." || c.name == "..") return exact;
  const std::string wanted = Upper_String(c.name);
  // Longer than any DOS text: only the exact name matches.
  if (wanted.size() != c.name.size()) return NotFound();
  // The walk's own descriptor is O_PATH and cannot be read, so the folder is opened once more for
  // listing. A folder that can be searched but not listed offers the exact name only.
  const int listFd = openat(w.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = listFd < 0 ? nullptr : fdopendir(listFd);
  if (d == nullptr) {
    if (listFd >= 0) close(listFd);
    return NotFound();
  }
  std::string best;
  bool any = false;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() != c.name.size() || Upper_String(name) != wanted) continue;
    struct stat st {};
    // Does not follow links, so a link to a folder still counts as a candidate.
    if (filesOnly && fstatat(w.dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) continue;
    // Taking the smallest name makes the result independent of the order readdir gives: for
    // "readme", "README" wins over "Readme", as 'E' sorts before 'e'.
    if (!any || name < best) best = name;
    any = true;
  }
  // Also closes listFd, which fdopendir took over.
  closedir(d);
  if (!any) return NotFound();
  found = best;
  return openat(w.dirFd, best.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Decides whose links FollowLink follows: root's and those of the effective user, which is the one
// that counts for file access.
bool TrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

// The target of the link open at fd.
bool ReadLink(int fd, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlinkat(fd, "", buffer.data(), buffer.size());
    if (n < 0) return false;
    // readlinkat cuts a long target without an error, so a completely filled buffer may hold only
    // part of it. A target of 256 bytes fills the first buffer and is read again with 512.
    if (static_cast<size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Follows the link open at fd (found at path): its target's components are
// walked next, from the root or from the folder that holds the link.
bool FollowLink(Walk& w, int fd, const struct stat& st, const std::string& path) {
  // The owner is checked before the target is read, so a refused link has no influence on the
  // walk.
  if (!TrustedOwner(st.st_uid)) {
    w.outcome.linkOwner = st.st_uid;
    return Fail(w, PathFailure::kForeignLink, 0, path);
  }
  // The 41st link fails; this also ends links that point at each other.
  if (++w.links > kMaxLinks) return Fail(w, PathFailure::kLinkLoop, ELOOP, path);
  std::string target;
  if (!ReadLink(fd, target)) return Fail(w, PathFailure::kSystemError, errno, path);
  if (target.empty()) return Fail(w, PathFailure::kMissing, ENOENT, path);
  // An absolute target restarts at the root; a relative one goes on from the walk's folder, which
  // is still the one that holds the link.
  if (target[0] == '/' && !StartAt(w, true, "")) return false;
  AddComponents(w.rest, target, false, true, IsSlash);
  return true;
}

// Walks what is left. With forCreate the last entry need not exist. On
// success the walk's folder holds the entry, described in entry.
bool WalkToEntry(Walk& w, bool forCreate, ResolvedEntry& entry) {
  while (!w.rest.empty()) {
    const Component c = w.rest.front();
    w.rest.pop_front();
    // Worked out anew for each component. When the last one is a link, its target's parts are
    // queued and the last of those takes its place, so forCreate may name a new file at the end of
    // a link.
    const bool last = w.rest.empty();
    std::string name;
    // Only the final name of a file to be created passes over folders, so a folder "report" is not
    // taken as the variant of a new file "REPORT".
    const int fd = LookUp(w, c, last && forCreate, name);
    const std::string path = Join(w.dirPath, name);
    if (fd < 0) {
      const int error = errno;
      if (error == ENOENT && last && forCreate) {
        // The name is used as it was asked for, and entryFd stays unset: that marks an entry still
        // to be created.
        entry.name = c.name;
        w.outcome.hostPath = path;
        return true;
      }
      return Fail(w, error == ENOENT ? PathFailure::kMissing : PathFailure::kSystemError, error, path);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      // Copied before close, which may change errno.
      const int error = errno;
      close(fd);
      return Fail(w, PathFailure::kSystemError, error, path);
    }
    if (S_ISLNK(st.st_mode)) {
      const bool followed = FollowLink(w, fd, st, path);
      // FollowLink reads the target through fd, so it is closed only afterwards.
      close(fd);
      if (!followed) return false;
      continue;
    }
    if (!last) {
      if (!S_ISDIR(st.st_mode)) {
        close(fd);
        return Fail(w, PathFailure::kSystemError, ENOTDIR, path);
      }
      close(w.dirFd);
      // The walk takes over fd as its new folder, after the former one was closed.
      w.dirFd = fd;
      w.dirPath = path;
      continue;
    }
    entry.name = name;
    entry.entryFd = fd;
    entry.st = st;
    w.outcome.hostPath = path;
    return true;
  }
  // Nothing to walk: the start folder itself.
  const int fd = openat(w.dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &entry.st) != 0) {
    if (fd >= 0) close(fd);
    return Fail(w, PathFailure::kSystemError, errno, w.dirPath);
  }
  // Together with the folder's descriptor "." can be opened by OpenEntry like any other name.
  entry.name = ".";
  entry.entryFd = fd;
  w.outcome.hostPath = w.dirPath.empty() ? "." : w.dirPath;
  return true;
}

// The walk's end handed over to the entry (folder descriptor and outcome).
ResolvedEntry Finish(Walk& w, bool walked, ResolvedEntry& entry) {
  // The folder's descriptor changes owner; setting the walk's copy to -1 keeps its destructor from
  // closing it.
  if (walked) {
    entry.dirFd = w.dirFd;
    w.dirFd = -1;
  } else if (entry.entryFd >= 0) {
    close(entry.entryFd);
    entry.entryFd = -1;
  }
  entry.outcome = w.outcome;
  // The entry is a reference here and ResolvedEntry can only be moved, so the move has to be
  // written out.
  return std::move(entry);
}

ResolvedEntry ResolveDosName(const std::string& dosName, bool forCreate) {
  Walk w;
  ResolvedEntry entry;
  size_t dosComponents = 0;
  bool trailingSeparator = false;
  bool walked = StartDosName(w, dosName, dosComponents, trailingSeparator);
  // A file to be created needs a name of its own: "C:" and "C:\DIR\" end with EISDIR. Looking up
  // an existing entry accepts both.
  if (walked && forCreate && (dosComponents == 0 || trailingSeparator))
    walked = Fail(w, PathFailure::kSystemError, EISDIR, dosName);
  walked = walked && WalkToEntry(w, forCreate, entry);
  return Finish(w, walked, entry);
}

// Expects the type bits alone, masked with S_IFMT; with permission bits left in, no case would
// match.
const char* FileTypeText(mode_t type) {
  switch (type) {
    case S_IFDIR: return "a folder";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a link";
    default: return "not a file";
  }
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string SharedHardLinkText(const PathOutcome& outcome) {
  return "a file of " + std::to_string(outcome.linkCount) + " names (hard links) in a folder owned by " +
         UserText(outcome.folderOwner) + ", mode " + ModeText(outcome.folderMode) +
         ": not used, as its other names may be another user's files linked there by anyone who may write the "
         "folder; to use it, copy the file over its name to break the link";
}

// The hard-link rule on an opened regular file (st its status): true when
// the file may be used; otherwise the outcome says why.
bool NamesAllowed(ResolvedEntry& entry, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_nlink <= 1) return true;
  struct stat folder {};
  const bool stated = fstat(entry.dirFd, &folder) == 0;
  if (stated && folder.st_uid == st.st_uid && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  entry.outcome.failure = PathFailure::kSharedHardLink;
  entry.outcome.linkCount = st.st_nlink;
  entry.outcome.folderOwner = stated ? folder.st_uid : 0;
  entry.outcome.folderMode = stated ? folder.st_mode : 0;
  return false;
}

}  // namespace

// Relies on both descriptors starting out negative, as the assignment closes whatever they hold.
ResolvedEntry::ResolvedEntry(ResolvedEntry&& other) noexcept { *this = std::move(other); }

ResolvedEntry& ResolvedEntry::operator=(ResolvedEntry&& other) noexcept {
  if (this != &other) {
    if (dirFd >= 0) close(dirFd);
    if (entryFd >= 0) close(entryFd);
    outcome = std::move(other.outcome);
    // The source is left with -1, so its destructor does not close what now belongs here.
    dirFd = std::exchange(other.dirFd, -1);
    name = std::move(other.name);
    entryFd = std::exchange(other.entryFd, -1);
    st = other.st;
  }
  return *this;
}

ResolvedEntry::~ResolvedEntry() {
  if (dirFd >= 0) close(dirFd);
  if (entryFd >= 0) close(entryFd);
}

std::string UserText(uid_t uid) {
  std::vector<char> buffer(4096);
  struct passwd pw {};
  struct passwd* found = nullptr;
  const std::string number = "uid " + std::to_string(uid);
  // An unknown user, or an entry too long for the buffer, falls back to the number alone: "uid
  // 1234" instead of "name (uid 1234)".
  if (getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return std::string(found->pw_name) + " (" + number + ")";
  return number;
}

std::string GroupText(gid_t gid) {
  std::vector<char> buffer(4096);
  struct group gr {};
  struct group* found = nullptr;
  if (getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->gr_name;
  return "gid " + std::to_string(gid);
}

std::string DriveNotMappedText(char letter) {
  const std::string d(1, letter);
  return "drive " + d + ": is not mapped (set QZ_DRIVE_" + d + " or add " + d + "= to the drive file)";
}

std::string FailureText(const PathOutcome& outcome) {
  switch (outcome.failure) {
    case PathFailure::kNone: return "resolved";
    case PathFailure::kNoName: return "no name given";
    case PathFailure::kDriveNotMapped: return DriveNotMappedText(outcome.drive);
    case PathFailure::kMissing: return std::strerror(ENOENT);
    case PathFailure::kForeignLink:
      return "a link owned by " + UserText(outcome.linkOwner) +
             ": not followed, as it belongs to neither root nor the running user";
    case PathFailure::kLinkLoop: return std::strerror(ELOOP);
    case PathFailure::kNotRegularFile: return std::string(FileTypeText(outcome.fileType)) + ", not a regular file";
    case PathFailure::kSharingConflict: return "in use by another program";
    case PathFailure::kChanged: return "replaced while it was being opened";
    case PathFailure::kSharedHardLink: return SharedHardLinkText(outcome);
    case PathFailure::kSystemError: return std::strerror(outcome.error);
  }
  return "";
}

// A refused link or a denied access shows that something stands in the way, which is not the same
// as a missing file; ResolveExisting then returns a path instead of "".
bool CountsAsFound(const PathOutcome& outcome) {
  return outcome.ok() || outcome.failure == PathFailure::kForeignLink ||
         (outcome.failure == PathFailure::kSystemError && outcome.error == EACCES);
}

ResolvedEntry ResolveExistingEntry(const std::string& dosName) { return ResolveDosName(dosName, false); }

ResolvedEntry ResolveCreateEntry(const std::string& dosName) { return ResolveDosName(dosName, true); }

ResolvedEntry ResolveHostEntry(const std::string& hostPath) {
  Walk w;
  ResolvedEntry entry;
  bool walked = hostPath.empty() ? Fail(w, PathFailure::kNoName, 0, "") : StartHostPath(w, hostPath);
  walked = walked && WalkToEntry(w, false, entry);
  return Finish(w, walked, entry);
}

int OpenEntry(ResolvedEntry& entry, int flags, HardLinkRule rule) {
  if (!entry.exists()) {
    entry.outcome.failure = PathFailure::kMissing;
    entry.outcome.error = ENOENT;
    return -1;
  }
  const int fd = openat(entry.dirFd, entry.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    entry.outcome.failure = errno == ELOOP ? PathFailure::kChanged : PathFailure::kSystemError;
    entry.outcome.error = errno;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_dev != entry.st.st_dev || st.st_ino != entry.st.st_ino) {
    close(fd);
    entry.outcome.failure = PathFailure::kChanged;
    return -1;
  }
  if (rule == HardLinkRule::kApply && !NamesAllowed(entry, st)) {
    close(fd);
    return -1;
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

OpenedHostFile OpenTrustedHostFile(const std::string& hostPath) {
  ResolvedEntry entry = ResolveHostEntry(hostPath);
  OpenedHostFile opened;
  // Checked on the walk's own stat before the open, so that a device or FIFO is not opened at all.
  if (entry.outcome.ok() && !S_ISREG(entry.st.st_mode)) {
    entry.outcome.failure = PathFailure::kNotRegularFile;
    entry.outcome.fileType = entry.st.st_mode & S_IFMT;
  }
  if (entry.outcome.ok()) opened.fd = OpenEntry(entry, O_RDONLY);
  // Copied after OpenEntry, which may have turned a good outcome into a failure.
  opened.outcome = entry.outcome;
  return opened;
}

std::string ConfinedBoardName(const std::string& name) {
  if (name.size() >= 2 && name[1] == ':' && IsDriveLetter(name[0])) return name;
  std::deque<Component> parts;
  AddComponents(parts, name, true, false, IsSeparator);
  FoldDotComponents(parts, 0);
  std::string confined;
  for (const Component& c : parts) confined += (confined.empty() ? "" : "\\") + c.name;
  if (!confined.empty() && IsSeparator(name.back())) confined += '\\';
  return confined;
}

std::string ResolveExisting(const std::string& dosName) {
  const ResolvedEntry entry = ResolveExistingEntry(dosName);
  // For a refused link or a denied access this is the path at which the walk stopped, which may be
  // shorter than the whole name.
  return CountsAsFound(entry.outcome) ? entry.outcome.hostPath : "";
}

// Stricter than ResolveExisting: a refused link or a denied access also gives "". The path may
// name a file that does not exist yet.
std::string ResolveForCreate(const std::string& dosName) {
  const ResolvedEntry entry = ResolveCreateEntry(dosName);
  return entry.outcome.ok() ? entry.outcome.hostPath : "";
}
