// The one resolver from DOS names to host paths: "\" and "/" separate,
// "X:" maps to $QZ_DRIVE_X, components match case-insensitively when the
// exact name does not exist (the exact name wins, else the first case
// variant in byte order).
//
// The walk goes folder by folder on open descriptors (openat with
// O_NOFOLLOW), so nothing can be swapped in between a check and the open
// that follows it. A symbolic link on the way, the drive mapping's own path
// included, is followed only when it belongs to root or to the running
// user; a link of anyone else ends the walk (kForeignLink). A link's target
// is a host path and is walked with exact names, under the same rule.
//
// In a name with a drive letter, ".." never leaves the drive's folder: at
// the drive's root it stays there (as DOS has it). Names without a drive
// letter are the sysop's host paths and keep their meaning; a name that
// the board's data gives without a drive letter goes through
// ConfinedBoardName first.
//
// A regular file with more than one name (hard links) is opened only when
// the folder holding the name it is opened by belongs to the file's owner
// and is writable by no one else: in any other folder its other names may
// be another user's files, linked there by whoever can write the folder.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// Why a name could not be resolved or opened.
enum class PathFailure {
  kNone,
  kNoName,           // the name is empty
  kDriveNotMapped,   // "X:" without $QZ_DRIVE_X
  kMissing,          // a component does not exist
  kForeignLink,      // a link owned by someone other than root or the running user
  kLinkLoop,         // more links on the way than are followed (40)
  kNotRegularFile,   // a folder, device, FIFO or socket where a board file is read or replaced
  kSharingConflict,  // another open's sharing mode refuses this one
  kChanged,          // the entry was replaced between its look-up and its open
  kSharedHardLink,   // a file of more than one name in a folder that others may write or own
  kSystemError,      // a look-up or open failed otherwise: see error
};

// How far a resolution got and, when it failed, why: enough for one line on
// standard error ("C:\BBS\FILDIR (/srv/bbs/FILDIR): Permission denied").
struct PathOutcome {
  PathFailure failure = PathFailure::kNone;
  int error = 0;          // errno of kSystemError
  std::string hostPath;   // the host path reached: the entry's, or where the walk stopped
  uid_t linkOwner = 0;    // kForeignLink: owner of the link at hostPath
  mode_t fileType = 0;    // kNotRegularFile: S_IFMT bits of the entry at hostPath
  char drive = 0;         // kDriveNotMapped: the letter, upper case
  nlink_t linkCount = 0;  // kSharedHardLink: the file's number of names
  uid_t folderOwner = 0;  // kSharedHardLink: owner and mode of the folder holding the name
  mode_t folderMode = 0;

  bool ok() const { return failure == PathFailure::kNone; }
};

// The reason in words: "No such file or directory", "a link owned by nobody
// (uid 65534): not followed, as it belongs to neither root nor the running
// user", "a FIFO, not a regular file", ...
std::string FailureText(const PathOutcome& outcome);
// "drive X: is not mapped (...)", with what the sysop can do about it.
std::string DriveNotMappedText(char letter);
// "user (uid N)" / the group's name, for messages.
std::string UserText(uid_t uid);
std::string GroupText(gid_t gid);

// True when a DOS directory search would have found the name: it resolved,
// or the way to it was refused (access denied, a link not followed).
bool CountsAsFound(const PathOutcome& outcome);

// Where a resolution ended: an open folder and an entry in it. Owns its
// descriptors; moved, never copied.
struct ResolvedEntry {
  PathOutcome outcome;
  int dirFd = -1;     // O_PATH descriptor of the folder that holds the entry
  std::string name;   // the entry's name in that folder
  int entryFd = -1;   // O_PATH descriptor of the entry; -1 when it does not exist (a create)
  struct stat st {};  // the entry's status (lstat) when it exists; never a link

  ResolvedEntry() = default;
  ResolvedEntry(ResolvedEntry&& other) noexcept;
  ResolvedEntry& operator=(ResolvedEntry&& other) noexcept;
  ResolvedEntry(const ResolvedEntry&) = delete;
  ResolvedEntry& operator=(const ResolvedEntry&) = delete;
  ~ResolvedEntry();

  bool exists() const { return entryFd >= 0; }
};

// An existing file or folder of that DOS name.
ResolvedEntry ResolveExistingEntry(const std::string& dosName);
// Where a file of that DOS name is created or replaced: an existing case
// variant of the last component wins (folders among the variants are passed
// over); otherwise the entry does not exist yet and is created as written.
// A trusted link at the name leads to the file it points to, which is then
// the one replaced.
ResolvedEntry ResolveCreateEntry(const std::string& dosName);
// An existing entry of a host path (exact names, the same link rule): for
// files the programs find by host path, such as the drive mapping file.
ResolvedEntry ResolveHostEntry(const std::string& hostPath);

// Whether an open refuses a file of several names in a shared folder. Only
// opens whose bytes are never read or written (a hold on a file about to be
// replaced, a look at who holds it) pass it by.
enum class HardLinkRule { kApply, kPassBy };

// Opens the resolved entry with flags (access mode and the like; O_NOFOLLOW,
// O_CLOEXEC and O_NOCTTY are added, and O_NONBLOCK for the open itself).
// -1 when it cannot be opened, is no longer the entry that was resolved, or
// is a file of several names that the rule above refuses; entry.outcome
// then says why.
int OpenEntry(ResolvedEntry& entry, int flags, HardLinkRule rule = HardLinkRule::kApply);

// A name taken from the board's data (a FILDIR record's FilePath) as it may
// be resolved: a name with a drive letter as it is (its ".." stays on the
// drive); one without never leaves the current folder: a leading separator
// and every ".." that would climb above it are left out ("..\..\x" and
// "\x" both give "x").
std::string ConfinedBoardName(const std::string& name);

// A regular file of a host path opened for reading under the link rule, for
// files outside the board such as the drive mapping file. fd is -1 (and the
// outcome says why) when it cannot be.
struct OpenedHostFile {
  PathOutcome outcome;
  int fd = -1;  // the caller closes it
};
OpenedHostFile OpenTrustedHostFile(const std::string& hostPath);

// Host path of an existing name (a refused one included, as CountsAsFound),
// or "" when there is none. For messages and existence tests only: opens go
// through the entries above.
std::string ResolveExisting(const std::string& dosName);
// Host path under which a file of that name is created or replaced, or ""
// when its folder cannot be reached.
std::string ResolveForCreate(const std::string& dosName);
