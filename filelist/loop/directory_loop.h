// The directory loop: every directory in the chosen order, its records
// from the record source rendered through the outputs. Directories
// are built as sections on the worker threads and written in their order,
// so every sink gets the same as one directory after the other would give.
#pragma once
#include <cstddef>

#include "filelist/board/statistics_pass.h"
#include "filelist/loop/section_writer.h"
#include "filelist/work/limits.h"

struct RunState;

// Opens FildirPath into run.Fildir (256-byte records, shared read, the
// configured retries). When it cannot be opened the run stops with the
// busy-FILDIR lines and exit code 1.
void OpenFildirForLoop(RunState& run);

// FILDIR must be open in run.Fildir. The pass's chain index is completed
// with what was written behind the end the pass saw.
void RunDirectoryLoop(RunState& run, PassResult& pass, Outputs& outputs);

// What the loop holds in memory at most: directories with more records than
// sectionRecords (range and indexed chain) are written as they are read
// instead of built as sections; the chain records of a group of
// directories; the sections built ahead of the one being written.
struct LoopLimits {
  size_t sectionRecords = kSectionRecords;
  size_t chainGroupBytes = kChainGroupBytes;
  size_t sectionsBytes = kSectionsAheadBytes;
};
// Seam: other limits for tests, so that every way through the loop is taken.
void SetLoopLimitsForTests(const LoopLimits& limits);
