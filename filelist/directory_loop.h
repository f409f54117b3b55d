// The directory loop: every directory in the chosen order, its FILFAT
// range and its extension chain, each accepted record handed to the file
// line writer (or to the sorted list). Directories are built as sections on
// the worker threads and written in their order, so the FILELIST is the
// same as one directory after the other would give.
#pragma once
#include <cstddef>

struct RunState;

// Opens DataPath + "FILDIR" into run.Fildir (256-byte records, shared read,
// the configured retries). When it cannot be opened the run stops with the
// busy-FILDIR lines and exit code 1.
void OpenFildirForLoop(RunState& run);

// FILDIR must be open in run.Fildir.
void RunDirectoryLoop(RunState& run);

// What the loop holds in memory at most: directories with more records than
// sectionRecords (range and indexed chain) are written as they are read
// instead of built as sections; the chain lines of a group of directories;
// the sections built ahead of the one being written.
struct LoopLimits {
  size_t sectionRecords = 65536;
  size_t chainLinesBytes = 16u << 20;
  size_t sectionsBytes = 16u << 20;
};
// Seam: other limits for tests, so that every way through the loop is taken.
void SetLoopLimitsForTests(const LoopLimits& limits);
