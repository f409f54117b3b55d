// A directory section of the FILELIST: its header block (plain or
// extended) and its file lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/fildir_record.h"

struct RunState;

// A "." on the console, then the header block of directory dir.
void WritePlainDirHeader(RunState& run, unsigned dir);
void WriteExtendedDirHeader(RunState& run, unsigned dir);
// The one the layout asks for.
void WriteDirHeader(RunState& run, unsigned dir);

// The unsorted case from the raw record as read: the pending header, then
// its line.
void WriteUnsortedFileLineOfRaw(RunState& run, unsigned dir, const uint8_t* raw);
// The same with the line already built.
void WriteUnsortedLine(RunState& run, unsigned dir, std::string_view line);
