// Writing the FILELIST's own FILDIR entries back with the run's date and
// time and the size of their files, after the FILELIST is complete.
#pragma once
#include <cstdint>

struct RunState;
struct FilelistEntryList;

// The two-digit year byte of a FILDIR date: 2000 is 100, 2001 is 1.
uint8_t TwoDigitYear(int fullYear);

// Opens FILDIR read-write deny-write with the configured retries; when it
// cannot, the console gets the busy lines and nothing changes. Otherwise
// each entry gets the date and time (read anew per record) and, when its
// file exists and can be opened, that file's size; only those bytes change.
// One "." per record, then the line end.
void UpdateFilelistEntriesInFildir(RunState& run, const FilelistEntryList& entries);
