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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The reason an existing host path cannot be opened with mode, or busy.
std::string OpenReason(const std::string& host, const ShareMode& mode) {
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return ErrorText(errno);
  if (S_ISDIR(st.st_mode)) return ErrorText(EISDIR);
  const int fd = open(host.c_str(), (mode.write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ErrorText(errno);
  AcquireShareLock(fd, mode);
  close(fd);
  return kBusy;
}

}  // namespace

char UnmappedDrive(const std::string& dosName) {
  std::string drive;
  std::vector<std::string> components;
  SplitDosName(dosName, drive, components);
  if (drive.size() != 2) return 0;
  const char letter = static_cast<char>(Upper_Char(drive[0]));
  return DriveFolder(letter).empty() ? letter : 0;
}

// A path relative to the current folder, made absolute for the line.
static std::string Absolute(std::string path) {
  if (path.starts_with("/")) return path;
  if (path.starts_with("./")) path.erase(0, 2);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + (path.empty() || path == "." ? "" : "/" + path);
}

std::string WhereOf(const std::string& dosName) {
  if (const char letter = UnmappedDrive(dosName)) {
    const std::string d(1, letter);
    return "drive " + d + ": is not mapped (set QZ_DRIVE_" + d + " or add " + d + "= to the drive file)";
  }
  if (const std::string host = ResolveExisting(dosName); !host.empty()) return Absolute(host);
  if (const std::string host = ResolveForCreate(dosName); !host.empty()) return Absolute(host);
  std::string drive;
  std::vector<std::string> components;
  SplitDosName(dosName, drive, components);
  // The longest folder prefix that exists, then the rest as written.
  for (size_t kept = components.size(); kept-- > 0;) {
    std::string base;
    if (kept == 0 && drive.empty()) {
      char cwd[4096];
      base = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    } else {
      std::string prefix = drive;
      if (drive.size() == 2) prefix += "\\";
      for (size_t i = 0; i < kept; ++i) prefix += (i > 0 ? "\\" : "") + components[i];
      base = ResolveExisting(prefix);
    }
    if (base.empty()) continue;
    for (size_t i = kept; i < components.size(); ++i) base += (base.ends_with("/") ? "" : "/") + components[i];
    return Absolute(base);
  }
  return dosName;
}

FileCause OpenCause(const std::string& dosName, uint8_t mode) {
  FileCause cause{WhereOf(dosName), ""};
  if (UnmappedDrive(dosName) != 0) return cause;
  const std::string host = ResolveExisting(dosName);
  if (host.empty()) {
    cause.reason = ErrorText(ENOENT);
    return cause;
  }
  ShareMode share;
  if (!DecodeShareMode(mode, share)) share.read = true;
  cause.reason = OpenReason(host, share);
  return cause;
}

FileCause CreateCause(const std::string& dosName) {
  FileCause cause{WhereOf(dosName), ""};
  if (UnmappedDrive(dosName) != 0) return cause;
  const std::string host = ResolveForCreate(dosName);
  if (host.empty()) {
    cause.reason = ErrorText(ENOENT);
    return cause;
  }
  struct stat st {};
  if (stat(host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      cause.reason = ErrorText(EISDIR);
      return cause;
    }
    if (S_ISREG(st.st_mode)) {
      const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      const bool locked = fd >= 0 && !AcquireShareLock(fd, CreateShareMode());
      if (fd >= 0) close(fd);
      if (locked) {
        cause.reason = kBusy;
        return cause;
      }
    } else if (const int fd = open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); fd < 0) {
      cause.reason = ErrorText(errno);
      return cause;
    } else {
      close(fd);
    }
  }
  if (access(FolderOf(host).c_str(), W_OK | X_OK) != 0) cause.reason = ErrorText(errno);
  return cause;
}

FileCause ReadCause(const std::string& dosName, const std::string& reason) { return {WhereOf(dosName), reason}; }
