// DOS sharing modes on Linux: every open takes shared open-file-description
// locks on reserved bytes far beyond any real file size, one byte each for
// "has read access", "has write access", "denies read" and "denies write".
// An open is refused when its access is denied by an existing open or its
// sharing denies the access of an existing open. The locks go with the close
// of the descriptor (also in another process, or another descriptor of this
// one).
#pragma once
#include <cstdint>

struct ShareMode {
  bool read = false, write = false;          // access asked for
  bool denyRead = false, denyWrite = false;  // sharing granted to others
};

// Decodes a DOS access-and-sharing byte: access in bits 0-2 (0 read, 1 write,
// 2 read-write), sharing in bits 4-6 (0 compatibility, 1 deny all, 2 deny
// write, 3 deny read, 4 deny none); compatibility counts as deny none and bit 7
// (no inheritance) is ignored. False for codes DOS refuses.
bool DecodeShareMode(uint8_t dosMode, ShareMode& mode);

// The mode of a create: read-write in compatibility mode.
ShareMode CreateShareMode();

// Takes the locks of mode on fd (opened for reading) when no other open
// conflicts. False (and no lock kept) on a conflict or when locking fails.
bool AcquireShareLock(int fd, const ShareMode& mode);

// True when another open (any process, any descriptor but fd) holds the file.
bool HeldByOthers(int fd);

// Checks on a temporary file that the locks work on this system.
bool ShareLocksWork();
