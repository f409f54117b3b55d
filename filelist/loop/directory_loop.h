// The directory loop: every directory in the chosen order, its records
// from the record source rendered through the outputs. Directories
// are built as sections on the worker threads and written in their order,
// so every sink gets the same as one directory after the other would give.
#pragma once
#include <cstddef>

#include "filelist/board/statistics_pass.h"
#include "filelist/loop/section_writer.h"
#include "filelist/work/limits.h"
#include "shared/dir_tables.h"
#include "shared/fileshare.h"

// Opens FILDIR at path into fildir (256-byte records, shared read, the
// configured retries). When it cannot be opened the run stops with the
// busy-FILDIR lines and exit code 1.
void OpenFildirForLoop(SharedFile& fildir, const Text& path, int32_t retries, uint32_t retryDelay);

// What the loop reads and counts with.
struct LoopInputs {
  SharedFile& fildir;  // open
  const SelectionRules& rules;
  bool sorted = false;
  DirVisits visits;
  const DirNames& names;
  SectionTally& written;  // the sections started and what they list
};

// The pass's chain index is completed with what was written behind the end
// the pass saw.
void RunDirectoryLoop(const LoopInputs& inputs, PassResult& pass, Outputs& outputs);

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
