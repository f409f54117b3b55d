// The FILELIST zipped for the callers to download (--zip): an archive DOS
// unzip tools open (zip_archive.h) holding the FILELIST under its DOS name
// and, when there is one with a DOS 8.3 name, the new-files list, both
// byte for byte as written and stamped with the FILELIST's creation time.
// The archive is created as every other output (beside its target, renamed
// over it when complete, the old file's owner and mode kept by the rules of
// the creates); the FILELIST is deflated as its bytes come, the new-files
// list's bytes wait in an unnamed file beside the archive until the
// FILELIST's member is complete. A failure is kept with its reason; the old
// archive then stays.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "filelist/outputs/zip_archive.h"
#include "shared/clock.h"
#include "shared/fileshare.h"
#include "shared/text.h"

// The member name of a file: its name after the last separator, upper case,
// its name part cut to 8 and its extension to 3, bytes DOS does not take in
// a name as "_"; "FILELIST.TXT" for an empty one.
std::string DosMemberName(std::string_view path);
// Whether the name after the last separator is a DOS 8.3 name as it stands
// (upper or lower case).
bool IsDos83Name(std::string_view path);

struct FilelistZip {
  SharedFile file;
  ZipArchive zip;
  std::string filelistMember, newListMember;  // newListMember empty: none
  LocalDateTime created{};
  bool begun = false;  // the FILELIST's member started
  std::string early;   // the FILELIST's bytes before its member starts
  int spoolFd = -1;    // the new-files list's bytes
  uint64_t spooled = 0;
  bool failed = false;
  std::string reason;
  FilelistZip() = default;
  FilelistZip(const FilelistZip&) = delete;
  FilelistZip& operator=(const FilelistZip&) = delete;
  ~FilelistZip();
};

// Creates the archive name (a DOS name or a host path) with the members'
// names; false with the reason when it cannot be created.
bool BeginFilelistZip(FilelistZip& out, const std::string& name, std::string_view filelistMember,
                      std::string_view newListMember, int32_t retries, uint32_t delayMs);
// The FILELIST's creation time, the members' stamp: its member starts.
void ZipFilelistCreated(FilelistZip& out, const LocalDateTime& created);
// The FILELIST's and the new-files list's next bytes.
void ZipFilelistBytes(FilelistZip& out, std::string_view bytes);
void ZipNewListBytes(FilelistZip& out, std::string_view bytes);
// The comment naming the board and the creation time.
Text ZipComment(const Text& bbsName, const LocalDateTime& created);
// Both members complete, the archive renamed over its target; false with
// the reason when this or anything before failed.
bool FinishFilelistZip(FilelistZip& out, std::string_view comment);
