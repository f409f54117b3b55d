// A directory's section of the FILELIST built in memory: its header block
// and file lines as the text to write, CR LF after each line. Sections are
// built on the worker threads from FILDIR as it is then, and written in the
// directories' order by the directory loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "shared/fileshare.h"
#include "shared/text.h"

struct RunState;
struct ChainLines;

// A directory's chain: the record numbers the index noted, and the lines of
// its group when the group's chain records were read together (kept, or
// null).
struct SectionChain {
  const std::vector<uint32_t>* records = nullptr;
  const ChainLines* kept = nullptr;
};

struct DirSection {
  bool listed = false;         // a line was kept: the section (header first) is written
  Text text;
  std::exception_ptr failure;  // a read failed; text holds what came before it
};

// Memory a section takes per record while it is built.
constexpr size_t kSectionBytesPerRecord = 192;

// The records directory dir can list at most: its range and the chain
// records the index noted for it.
size_t SectionRecordBound(const RunState& run, unsigned dir, const std::vector<uint32_t>& chain);

// Reads the directory's range and its indexed chain records (each chain
// record tested again: its DirNumber still the directory; chain lines read
// with the group are taken as they are), tests each with the listing test
// and builds the section: unsorted, the lines in reading order; sorted, in
// name order, each line built from the read that kept it.
// Uses only what the run state holds for reading; fildir is read at
// positions, so several sections can be built at once.
void BuildDirSection(const RunState& run, SharedFile& fildir, unsigned dir, const SectionChain& chain,
                     DirSection& section);
