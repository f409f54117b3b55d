// File access under DOS sharing modes with bounded retries: opens, atomic
// creates, reads and writes, and the small file services around them (the
// copies, path parts and waits have their own headers, included here).
// Every name is a DOS name ("C:\BBS\FILDIR") that goes through the one path
// resolver (dospath.h) and its rule for links;
// sharing modes are emulated with open-file-description locks (sharelock.h).
// Only regular files are read or replaced: a folder, device, FIFO or socket
// at a name is refused, as is a link that the resolver does not follow; the
// file's outcome, and the caller's cause line (open_cause.h), tell why.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/dos_wait.h"
#include "shared/dospath.h"
#include "shared/file_copy.h"
#include "shared/path_parts.h"
#include "shared/write_behind.h"

// DOS access-and-sharing bytes used by the system.
constexpr uint8_t kReadDenyNone = 0x40;
constexpr uint8_t kReadWriteDenyWrite = 0x22;

// An open file. Plain data; the destructor only releases what is still held
// (closes the descriptor, removes the temporary file of an unfinished create).
struct SharedFile {
  std::string name;         // the DOS name as given; empty = standard stream
  uint32_t recordSize = 1;  // bytes per record for the record operations
  int fd = -1;
  bool standardStream = false;
  bool created = false;       // made by a create: written beside its target, renamed over it on close
  int dirFd = -1;             // a create's folder, which holds the file being written and its target
  std::string tempName;       // name of the file being written in dirFd; empty while it has no name
  std::string targetName;     // name it takes in dirFd on close
  std::string targetPath;     // host path of the target, for messages
  bool replacesFile = false;  // a create whose target existed
  std::string writeBuffer;    // pending output (text files, 20000 bytes)
  int64_t position = 0;       // byte position for the record operations
  int lockFd = -1;            // a create's hold on the file it replaces (its sharing locks)
  bool seekable = true;       // false for pipes and terminals: plain read and write
  WriteBehindHandle syncer;   // a created file's background syncs while it is written
  PathOutcome outcome;        // how the last open or create found the name: why it failed, where

  SharedFile() = default;
  explicit SharedFile(std::string dosName) : name(std::move(dosName)) {}
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();
};

// The retry loop itself: attempt until it succeeds, at most retries + 1
// times, with WaitMs(delayMs) after every failed attempt.
bool RetryAttempts(const std::function<bool()>& attempt, int32_t retries, uint32_t delayMs);

// The four retrying opens: at most retries + 1 attempts, WaitMs(delay) after
// every failed attempt (the last one included); true when the file is open.
// An empty name attaches the opens to standard input and the creates to
// standard output. An open takes the file in the DOS sharing mode given; a
// create writes a new file beside its target, which nobody else sees until
// it is closed, so it takes no mode; a text file is opened read-only in
// compatibility mode.
bool OpenShared(SharedFile& f, uint32_t recordSize, uint8_t mode, int32_t retries, uint32_t delayMs);
bool CreateShared(SharedFile& f, uint32_t recordSize, int32_t retries, uint32_t delayMs);
bool OpenTextShared(SharedFile& f, int32_t retries, uint32_t delayMs);
bool CreateTextShared(SharedFile& f, int32_t retries, uint32_t delayMs);

// Byte and record I/O on an open file. Failures raise IoError (program_exit.h):
// 100 for a read that cannot be completed, 101 for a write.
size_t ReadBytes(SharedFile& f, void* buffer, size_t count);  // up to count; fewer at end of file
// Positioned: the position does not move, and nothing of the file changes;
// IoError 100 while writes to the file are still buffered.
size_t ReadBytesAt(const SharedFile& f, int64_t offset, void* buffer, size_t count);
void ReadRecord(SharedFile& f, uint8_t* record);                 // one whole record or IoError 100
void WriteRecord(SharedFile& f, const uint8_t* record);          // one whole record or IoError 101
void WriteBytes(SharedFile& f, const void* data, size_t count);  // buffered; IoError 101
void WriteTextLine(SharedFile& f, std::string_view line);        // line + CR LF, buffered
void SeekRecord(SharedFile& f, int64_t record);
int64_t FilePosRecords(const SharedFile& f);
int64_t FileSizeBytes(SharedFile& f);
int64_t FileSizeRecords(SharedFile& f);  // whole records only
bool EndOfFile(SharedFile& f);           // no whole record left at the position
// Flushes and closes. A created file is synced and renamed over its target.
// Write errors raise IoError 101.
//
// A create that replaces a file gives the new one the old one's owner, group
// and mode when the old one belongs to root or the running user; a file of
// anyone else hands nothing on (the new one is the running user's, with the
// default group and mode), and standard error says so, as it does when the
// owner cannot be set.
void CloseFile(SharedFile& f);
// Closes without keeping what was written to a created file.
void AbandonFile(SharedFile& f);
// Bytes from..to of a created file, written to f.fd by the caller itself,
// handed to the disk early as WriteBytes does with its own.
void StartWriteBack(SharedFile& f, int64_t from, int64_t to);

int32_t GetFileSize(const std::string& name);  // -1 when it cannot be opened
bool FileExists(const std::string& name);
bool DeleteFile(const std::string& name);
