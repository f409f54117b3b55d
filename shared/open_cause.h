// Why a file could not be opened or created, found out after the retries
// gave up: where its DOS name leads on this host (or that its drive is not
// mapped) and the system's reason. "Busy" is said only when the file is
// there and can be opened, so that only a sharing lock can have refused it.
#pragma once
#include <cstdint>
#include <string>

#include "shared/cause_line.h"

// An open with the DOS access-and-sharing byte mode.
FileCause OpenCause(const std::string& dosName, uint8_t mode);
// A create (the file written beside its old self and renamed over it).
FileCause CreateCause(const std::string& dosName);
// A file that was opened but could not be read as needed: where it is,
// and the reason given.
FileCause ReadCause(const std::string& dosName, const std::string& reason);

// The host path of a DOS name: resolved as far as its folders exist, the
// rest as written; or "drive X: is not mapped (...)".
std::string WhereOf(const std::string& dosName);
// The drive letter of a DOS name that has no mapping, or 0.
char UnmappedDrive(const std::string& dosName);
