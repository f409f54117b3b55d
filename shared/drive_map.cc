/*
 * Turns a drive letter into a host folder: DriveFolder asks the environment first and only then
 * the table in fileFolders, which LoadDriveMap fills once and keeps until the test seam resets it.
 * A load goes from DriveMapPath to ReadDriveMapFile, which opens, checks and reads the file, and
 * on to ParseDriveMap, which judges it line by line. Faults travel up as text in error, and
 * LoadDriveMap turns them into the end of the program. The table and the loaded flag are read and
 * written under loadLock.
 */
#include "shared/drive_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "shared/cause_line.h"
#include "shared/dospath.h"
#include "shared/program_exit.h"

namespace {

std::mutex loadLock;
bool loaded = false;
DriveFolders fileFolders;
std::string systemDriveMap = kSystemDriveMap;

// "\r" counts as blank because lines are split at "\n" alone; a file with CRLF line ends would
// otherwise keep a "\r" at the end of each folder.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int LetterIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

// One line's fault, or "" when the line is good (entry set in folders).
std::string ParseLine(std::string_view line, DriveFolders& folders, std::array<int, 26>& lineOf, int number) {
  line = Trimmed(line);
  if (line.empty() || line.front() == '#') return "";
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "expected X=/host/folder";
  // The first "=" splits the line, so a folder may contain more of them: "D=/srv/a=b" maps D: to
  // "/srv/a=b".
  const std::string_view letter = Trimmed(line.substr(0, equals));
  const std::string_view folder = Trimmed(line.substr(equals + 1));
  const int index = letter.size() == 1 ? LetterIndex(letter[0]) : -1;
  if (index < 0) return "'" + std::string(letter) + "' is not a drive letter A to Z";
  const char drive = static_cast<char>('A' + index);
  if (folder.empty()) return std::string("no folder for drive ") + drive + ":";
  if (folder.front() != '/') return std::string("the folder of drive ") + drive + ": is not an absolute path";
  if (lineOf[index] != 0)
    return std::string("drive ") + drive + ": is mapped again (first on line " + std::to_string(lineOf[index]) + ")";
  folders[index] = std::string(folder);
  lineOf[index] = number;
  return "";
}

bool Trusted(uid_t owner) { return owner == geteuid() || owner == 0; }

// Owner and mode of the opened file: no one but root or the running user
// can have written it.
bool CheckOpened(int fd, std::string& error) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!Trusted(st.st_uid)) {
    error = "owned by " + UserText(st.st_uid) + ", neither root nor the running user";
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = "writable by its group or by others";
    return false;
  }
  return true;
}

bool ReadAll(int fd, std::string& text, std::string& error) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

bool ParseDriveMap(std::string_view text, DriveFolders& folders, std::string& error) {
  // Filled apart from folders, so that a fault on a later line leaves the caller's table as it
  // was.
  DriveFolders parsed;
  std::array<int, 26> lineOf{};
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without "\n" has end == npos, and npos + 1 wraps to 0: nothing would be removed
    // and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    const std::string fault = ParseLine(line, parsed, lineOf, number);
    if (!fault.empty()) {
      error = "line " + std::to_string(number) + ": " + fault;
      return false;
    }
  }
  folders = parsed;
  return true;
}

bool ReadDriveMapFile(const std::string& path, DriveFolders& folders, std::string& error) {
  const OpenedHostFile opened = OpenTrustedHostFile(path);  // the link rule, regular files only
  if (opened.fd < 0) {
    error = FailureText(opened.outcome);
    return false;
  }
  const int fd = opened.fd;
  std::string text;
  // The order matters: a file that fails CheckOpened is not read at all, and both work on the same
  // descriptor.
  const bool read = CheckOpened(fd, error) && ReadAll(fd, text, error);
  close(fd);
  return read && ParseDriveMap(text, folders, error);
}

std::string DriveMapPath() {
  const char* named = std::getenv("QZ_DRIVES");
  if (named != nullptr && *named != '\0') return named;
  struct stat st {};
  // A missing system-wide file means no mappings, while a path from QZ_DRIVES is returned
  // unchecked, so its absence surfaces as a load error.
  if (lstat(systemDriveMap.c_str(), &st) == 0) return systemDriveMap;
  return "";
}

void LoadDriveMap() {
  std::lock_guard<std::mutex> hold(loadLock);
  if (loaded) return;
  DriveFolders folders;
  const std::string path = DriveMapPath();
  std::string error;
  if (!path.empty() && !ReadDriveMapFile(path, folders, error)) {
    ReportCause("drive mapping file " + path + ": " + error);
    EndProgram(1);
  }
  fileFolders = folders;
  loaded = true;
}

std::string DriveFolder(char letter) {
  const int index = LetterIndex(letter);
  if (index < 0) return "";
  const std::string variable = std::string("QZ_DRIVE_") + static_cast<char>('A' + index);
  const char* mapped = std::getenv(variable.c_str());
  if (mapped != nullptr && *mapped != '\0') return mapped;
  // LoadDriveMap takes and releases loadLock itself; the mutex is not recursive, so it can be
  // locked here only after that call returns.
  LoadDriveMap();
  std::lock_guard<std::mutex> hold(loadLock);
  return fileFolders[static_cast<size_t>(index)];
}

void SetSystemDriveMapForTests(const std::string& path) {
  std::lock_guard<std::mutex> hold(loadLock);
  systemDriveMap = path.empty() ? kSystemDriveMap : path;
  loaded = false;
}
