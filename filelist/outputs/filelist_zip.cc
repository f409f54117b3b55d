#include "filelist/outputs/filelist_zip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

constexpr size_t kSpoolPiece = 1 << 20;

std::string_view LastName(std::string_view path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The bytes DOS takes in a file name besides letters and digits (and all
// of 128 to 255).
bool DosNameByte(unsigned char b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b >= 128) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(b)) != std::string_view::npos;
}

char DosUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void Fail(FilelistZip& out, const std::string& reason) {
  if (out.failed) return;
  out.failed = true;
  out.reason = reason;
}

// The file given up; the archive's descriptor is gone with it, so nothing
// more can reach the number the system may hand out again.
void GiveUp(FilelistZip& out) {
  out.zip.fd = -1;
  AbandonFile(out.file);
}

bool ZipFailed(FilelistZip& out) {
  if (out.zip.failed) Fail(out, out.zip.reason);
  return out.failed;
}

void StartMember(FilelistZip& out) {
  out.begun = true;
  if (ZipBeginMember(out.zip, out.filelistMember, out.created)) ZipWrite(out.zip, out.early);
  out.early = std::string();
  ZipFailed(out);
}

// An unnamed file beside the archive, or in the temporary folder where
// that folder does not allow one.
int OpenSpool(const SharedFile& file) {
  int fd = file.dirFd >= 0 ? openat(file.dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  if (fd < 0) {
    if (FILE* spool = std::tmpfile()) {
      fd = dup(fileno(spool));
      std::fclose(spool);
    }
  }
  return fd;
}

void AddSpooledMember(FilelistZip& out) {
  if (!ZipBeginMember(out.zip, out.newListMember, out.created)) return;
  std::string piece(kSpoolPiece, '\0');
  for (uint64_t at = 0; at < out.spooled && !out.zip.failed;) {
    const ssize_t n = pread(out.spoolFd, piece.data(), piece.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(out, "the new-files list's bytes cannot be read back: " +
                    std::string(n < 0 ? std::strerror(errno) : "the file is short"));
      return;
    }
    ZipWrite(out.zip, std::string_view(piece.data(), static_cast<size_t>(n)));
    at += static_cast<uint64_t>(n);
  }
  ZipEndMember(out.zip);
}

}  // namespace

FilelistZip::~FilelistZip() {
  if (spoolFd >= 0) close(spoolFd);
}

std::string DosMemberName(std::string_view path) {
  const std::string_view name = LastName(path);
  if (name.empty()) return "FILELIST.TXT";
  const size_t dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot),
                         extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  std::string member;
  for (const char c : stem.substr(0, 8)) member += DosNameByte(static_cast<unsigned char>(c)) ? DosUpper(c) : '_';
  if (member.empty()) member = "FILELIST";
  if (!extension.empty()) {
    member += '.';
    for (const char c : extension.substr(0, 3))
      member += DosNameByte(static_cast<unsigned char>(c)) ? DosUpper(c) : '_';
  }
  return member;
}

bool IsDos83Name(std::string_view path) {
  const std::string_view name = LastName(path);
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot),
                         extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const std::string_view part : {stem, extension})
    for (const char c : part)
      if (!DosNameByte(static_cast<unsigned char>(c))) return false;
  return true;
}

bool BeginFilelistZip(FilelistZip& out, const std::string& name, std::string_view filelistMember,
                      std::string_view newListMember, int32_t retries, uint32_t delayMs) {
  out.file.name = name;
  out.filelistMember = filelistMember;
  out.newListMember = newListMember;
  try {
    if (!CreateShared(out.file, 1, retries, delayMs)) {
      Fail(out, CreateCause(name).reason);
      if (out.reason.empty()) out.reason = "cannot be created";
      return false;
    }
  } catch (const IoError& error) {
    Fail(out, error.what);
    return false;
  }
  if (!out.file.seekable) Fail(out, "is not a file an archive can be written to");
  if (!out.failed && !ZipStart(out.zip, out.file.fd)) ZipFailed(out);
  if (!out.failed && !out.newListMember.empty() && (out.spoolFd = OpenSpool(out.file)) < 0)
    Fail(out, std::string("no room for the new-files list's bytes: ") + std::strerror(errno));
  if (out.failed) GiveUp(out);
  return !out.failed;
}

void ZipFilelistCreated(FilelistZip& out, const LocalDateTime& created) {
  out.created = created;
  if (!out.failed && !out.begun) StartMember(out);
}

void ZipFilelistBytes(FilelistZip& out, std::string_view bytes) {
  if (out.failed) return;
  if (!out.begun) {
    out.early.append(bytes);
    return;
  }
  ZipWrite(out.zip, bytes);
  ZipFailed(out);
}

void ZipNewListBytes(FilelistZip& out, std::string_view bytes) {
  if (out.failed || out.spoolFd < 0) return;
  while (!bytes.empty()) {
    const ssize_t n = pwrite(out.spoolFd, bytes.data(), bytes.size(), static_cast<off_t>(out.spooled));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(out, std::string("no room for the new-files list's bytes: ") + std::strerror(n < 0 ? errno : ENOSPC));
      return;
    }
    out.spooled += static_cast<uint64_t>(n);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

Text ZipComment(const Text& bbsName, const LocalDateTime& t) {
  char when[48];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return "FILELIST of " + bbsName + ", created " + when;
}

bool FinishFilelistZip(FilelistZip& out, std::string_view comment) {
  if (!out.failed && !out.begun) StartMember(out);
  if (!out.failed) ZipEndMember(out.zip);
  if (!ZipFailed(out) && out.spoolFd >= 0) AddSpooledMember(out);
  if (!ZipFailed(out)) ZipFinish(out.zip, comment);
  if (ZipFailed(out)) {
    GiveUp(out);
    return false;
  }
  try {
    out.zip.fd = -1;
    CloseFile(out.file);
  } catch (const IoError& error) {
    Fail(out, error.what);
    AbandonFile(out.file);
  }
  return !out.failed;
}
