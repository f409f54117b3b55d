#include "shared/open_cause.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/dospath.h"
#include "shared/drive_map.h"
#include "shared/sharelock.h"
#include "shared/text.h"

namespace {

const char kBusy[] = "busy (another program holds it with a sharing lock)";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string ErrorText(int error) { return std::strerror(error); }

// The drive prefix ("C:", or "" for none) and the components of a DOS name.
void SplitDosName(const std::string& dosName, std::string& drive, std::vector<std::string>& components) {
  std::string rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    drive = rest.substr(0, 1);
  }
  std::string part;
  for (char c : rest) {
    if (!IsSeparator(c)) {
      part += c;
    } else if (!part.empty()) {
      components.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) components.push_back(part);
}

std::string NotRegularText(const ResolvedEntry& entry) {
  PathOutcome outcome = entry.outcome;
  outcome.failure = PathFailure::kNotRegularFile;
  outcome.fileType = entry.st.st_mode & S_IFMT;
  return FailureText(outcome);
}

// The reason the resolved entry cannot be opened with mode, or busy. The
// entry is opened as the open itself does, never through a link the
// resolver refused.
std::string OpenReason(ResolvedEntry& entry, const ShareMode& mode) {
  if (S_ISDIR(entry.st.st_mode)) return ErrorText(EISDIR);
  if (!S_ISREG(entry.st.st_mode)) return NotRegularText(entry);
  const int fd = OpenEntry(entry, mode.write ? O_RDWR : O_RDONLY);
  if (fd < 0) return FailureText(entry.outcome);
  AcquireShareLock(fd, mode);
  close(fd);
  return kBusy;
}

// A path relative to the current folder, made absolute for the line.
std::string Absolute(std::string path) {
  if (path.starts_with("/")) return path;
  if (path.starts_with("./")) path.erase(0, 2);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + (path.empty() || path == "." ? "" : "/" + path);
}

// The reason a name that does not resolve cannot be had: what the system
// says of the path it stands for (a missing folder, a name too long, a file
// where a folder should be), or that it does not exist.
std::string UnresolvedReason(const std::string& where) {
  struct stat st {};
  if (lstat(where.c_str(), &st) != 0) return ErrorText(errno);
  return ErrorText(ENOENT);
}

// The host folder a name's components start from: the drive's mapping, the
// root, or the current folder.
std::string BaseFolder(const std::string& drive) {
  if (drive.size() == 2) {
    return DriveFolder(drive[0]);  // "" when the drive is not mapped
  }
  if (!drive.empty()) return "/";
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link not followed, or too many: the resolver's own words.
bool RefusedByTheLinkRule(const PathOutcome& outcome) {
  return outcome.failure == PathFailure::kForeignLink || outcome.failure == PathFailure::kLinkLoop;
}

// Where a name that resolves neither as an existing file nor for a create
// leads: the longest folder prefix that exists, then the rest as written;
// at least the drive's mapping, the root or the current folder.
std::string NearestWhere(const std::string& dosName) {
  std::string drive;
  std::vector<std::string> components;
  SplitDosName(dosName, drive, components);
  for (size_t kept = components.size();; --kept) {
    std::string base;
    if (kept == 0) {
      base = BaseFolder(drive);
    } else {
      std::string prefix = drive;
      if (drive.size() == 2) prefix += "\\";
      for (size_t i = 0; i < kept; ++i) prefix += (i > 0 ? "\\" : "") + components[i];
      base = ResolveExisting(prefix);
    }
    if (base.empty() && kept > 0) continue;
    for (size_t i = kept; i < components.size(); ++i) base += (base.ends_with("/") ? "" : "/") + components[i];
    return Absolute(base);
  }
}

}  // namespace

char UnmappedDrive(const std::string& dosName) {
  std::string drive;
  std::vector<std::string> components;
  SplitDosName(dosName, drive, components);
  if (drive.size() != 2 || !BaseFolder(drive).empty()) return 0;
  return static_cast<char>(Upper_Char(drive[0]));
}

std::string WhereOf(const std::string& dosName) {
  if (dosName.empty()) return "no name is set";
  if (const char letter = UnmappedDrive(dosName)) return DriveNotMappedText(letter);
  if (const std::string host = ResolveExisting(dosName); !host.empty()) return Absolute(host);
  if (const std::string host = ResolveForCreate(dosName); !host.empty()) return Absolute(host);
  return NearestWhere(dosName);
}

FileCause OpenCause(const std::string& dosName, uint8_t mode) {
  if (dosName.empty() || UnmappedDrive(dosName) != 0) return {WhereOf(dosName), ""};
  ResolvedEntry entry = ResolveExistingEntry(dosName);
  // The name is resolved once: where it was found is where it is.
  const bool found = CountsAsFound(entry.outcome) && !entry.outcome.hostPath.empty();
  FileCause cause{found ? Absolute(entry.outcome.hostPath) : WhereOf(dosName), ""};
  if (!entry.outcome.ok()) {
    cause.reason = RefusedByTheLinkRule(entry.outcome) ? FailureText(entry.outcome) : UnresolvedReason(cause.where);
    return cause;
  }
  ShareMode share;
  if (!DecodeShareMode(mode, share)) share.read = true;
  cause.reason = OpenReason(entry, share);
  return cause;
}

FileCause CreateCause(const std::string& dosName) {
  if (dosName.empty() || UnmappedDrive(dosName) != 0) return {WhereOf(dosName), ""};
  ResolvedEntry entry = ResolveCreateEntry(dosName);
  // Where an existing file of the name is, else where the create leads (the
  // walk made for the create serves the line as well).
  std::string where = ResolveExisting(dosName);
  if (where.empty() && entry.outcome.ok()) where = entry.outcome.hostPath;
  FileCause cause{where.empty() ? NearestWhere(dosName) : Absolute(where), ""};
  if (!entry.outcome.ok()) {
    cause.reason =
        RefusedByTheLinkRule(entry.outcome) ? FailureText(entry.outcome) : UnresolvedReason(FolderOf(cause.where));
    return cause;
  }
  if (entry.exists()) {
    if (S_ISDIR(entry.st.st_mode)) {
      cause.reason = ErrorText(EISDIR);
      return cause;
    }
    if (!S_ISREG(entry.st.st_mode)) {
      cause.reason = NotRegularText(entry);
      return cause;
    }
    const int fd = OpenEntry(entry, O_RDONLY, HardLinkRule::kPassBy);
    const bool locked = fd >= 0 && !AcquireShareLock(fd, CreateShareMode());
    if (fd >= 0) close(fd);
    if (locked) {
      cause.reason = kBusy;
      return cause;
    }
  }
  if (faccessat(entry.dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) cause.reason = ErrorText(errno);
  return cause;
}

FileCause ReadCause(const std::string& dosName, const std::string& reason) { return {WhereOf(dosName), reason}; }
