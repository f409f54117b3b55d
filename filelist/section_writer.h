// A directory section of the FILELIST: its header block (plain or
// extended) and its file lines.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "shared/fildir_record.h"
#include "shared/text.h"

struct RunState;

// A section of directory dir begins: its "." on the console, and the
// section counted for the summary line.
void NoteSectionWritten(RunState& run, unsigned dir);

// A "." on the console, then the header block of directory dir.
void WritePlainDirHeader(RunState& run, unsigned dir);
void WriteExtendedDirHeader(RunState& run, unsigned dir);
// The one the layout asks for.
void WriteDirHeader(RunState& run, unsigned dir);
// The lines of that header block, for a section built in memory.
std::vector<Text> DirHeaderLines(const RunState& run, unsigned dir);

// Unsorted lines already built (CR LF after each): the pending header of
// the directory first. Clears SectionPending.
void WriteUnsortedBlock(RunState& run, unsigned dir, std::string_view lines);
