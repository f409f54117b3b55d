// DOS drive letters mapped to host folders: QZ_DRIVE_X in the environment,
// else the drive mapping file, one "X=/host/folder" a line ("#" begins a
// comment line). The file is the one QZ_DRIVES names, else
// /etc/qz-veska/drives when it exists. It decides what C: means for a job
// that may run as root, so it is read only when no one but the running user
// or root can have written it.
#pragma once
#include <array>
#include <string>
#include <string_view>

// The mapping file's system-wide place.
inline constexpr const char* kSystemDriveMap = "/etc/qz-veska/drives";

// A folder for each letter A..Z ("" for a letter not mapped).
using DriveFolders = std::array<std::string, 26>;

// Parses a mapping file's text. False on a malformed line, with error
// saying which ("line 3: ...").
bool ParseDriveMap(std::string_view text, DriveFolders& folders, std::string& error);

// Opens the file at the host path under the resolver's link rule (a link on
// the way is followed only when it belongs to root or the running user),
// checks that it may be trusted (a regular file, owned by root or the
// running user, writable by no one else) and parses it. False with the
// reason in error.
bool ReadDriveMapFile(const std::string& path, DriveFolders& folders, std::string& error);

// The mapping file of this process: $QZ_DRIVES when set and not empty,
// else the system-wide file when it exists, else "" for none.
std::string DriveMapPath();

// Reads the mapping file, once per process; later calls do nothing. A file
// that is refused or malformed ends the program with exit code 1 and one
// line on standard error naming the file and the fault.
// Both programs call it first, so that such a file stops them before they
// write anything.
void LoadDriveMap();

// Host folder of a drive letter (either case): QZ_DRIVE_X when set and not
// empty, else the mapping file's entry (loaded on first use), else "".
std::string DriveFolder(char letter);

// Seam: the system-wide file's place for tests ("" = the real one); what was
// loaded is forgotten, so that the next use reads the file again.
void SetSystemDriveMapForTests(const std::string& path);
