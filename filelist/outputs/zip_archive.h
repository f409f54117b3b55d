// A ZIP archive that DOS-era unzip tools open, written by minizip (the
// container) and zlib (deflate) on a descriptor that is already open and
// seekable, such as a create's unnamed file: members are deflated
// (method 8, version needed 2.0), carry an MS-DOS time stamp, sizes and
// CRC in their local header (no data descriptor, no ZIP64 field, no
// encryption), and say they were made on MS-DOS. One member is written at
// a time, in pieces as they come; the archive ends with its comment.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/clock.h"

// The deflate level of the archive's members (zlib's 1..9).
constexpr int kZipLevel = 6;

struct ZipArchive {
  int fd = -1;
  uint64_t position = 0;  // where the next write goes
  uint64_t end = 0;       // bytes of the archive written so far
  void* zip = nullptr;    // minizip's handle while the archive is open
  bool inMember = false;
  uint64_t memberBytes = 0;  // of the member being written
  bool failed = false;
  std::string reason;  // why it failed
  ZipArchive() = default;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();  // gives up an archive not finished (fd stays open)
};

// Starts the archive at the start of fd, which must be empty, open for
// writing and seekable; it stays the caller's to close.
bool ZipStart(ZipArchive& zip, int fd);
// A member named dosName (stored as given, at most 65535 bytes) stamped
// with the local time given; the times DOS cannot hold are taken to its
// first or last moment (1980-01-01 00:00:00, 2107-12-31 23:59:58).
bool ZipBeginMember(ZipArchive& zip, std::string_view dosName, const LocalDateTime& time);
// The member's next bytes, deflated as they come.
bool ZipWrite(ZipArchive& zip, std::string_view bytes);
// The member complete: its CRC and sizes put in its local header.
bool ZipEndMember(ZipArchive& zip);
// The central directory and the archive comment (its bytes as given, at
// most 65535): the archive complete. False with zip.reason when this or
// anything before failed.
bool ZipFinish(ZipArchive& zip, std::string_view comment);

// The DOS date (high 16 bits) and time (low 16 bits) of a moment, as the
// members are stamped.
uint32_t DosDateTime(const LocalDateTime& time);
