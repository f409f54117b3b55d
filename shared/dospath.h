// The one resolver from DOS names to host paths: "\" and "/" separate,
// "X:" maps to $QZ_DRIVE_X, components match case-insensitively when the
// exact name does not exist.
#pragma once
#include <string>

// Host path of an existing file or directory, or "" when there is none.
std::string ResolveExisting(const std::string& dosName);
// Host path under which a file of that name is created or replaced: an
// existing case variant of the last component wins. "" when its directory
// cannot be found.
std::string ResolveForCreate(const std::string& dosName);
