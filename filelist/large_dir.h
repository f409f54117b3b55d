// A directory too large for its section to be built in memory, written in
// pieces: its range and its indexed chain records are read in blocks on the
// worker threads and taken in file order. Unsorted, each block's lines are
// written in turn; sorted, only name and number of every listed record are
// kept, and the section is written by WriteSortedSection.
#pragma once
#include <cstdint>
#include <vector>

struct RunState;

// The directory's section (nothing when it lists no record); the records
// go through the same tests as a section built in memory.
void WriteLargeDirectory(RunState& run, unsigned dir, const std::vector<uint32_t>& chain);
