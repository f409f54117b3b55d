// A directory section of the FILELIST: its header block (plain or
// extended) and its file lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/fildir_record.h"

struct RunState;
struct SortedList;

// A "." on the console, then the header block of directory dir.
void WritePlainDirHeader(RunState& run, unsigned dir);
void WriteExtendedDirHeader(RunState& run, unsigned dir);
// The one the layout asks for.
void WriteDirHeader(RunState& run, unsigned dir);

// A record the listing accepts: unsorted, the pending header and its line
// are written; sorted, it goes into the list. Clears SectionPending.
void WriteFileLine(RunState& run, unsigned dir, const FildirRecord& record, int64_t recordNumber, SortedList* list);
// The unsorted case from the raw record as read: the pending header, then
// its line.
void WriteUnsortedFileLineOfRaw(RunState& run, unsigned dir, const uint8_t* raw);
// The same with the line already built.
void WriteUnsortedLine(RunState& run, unsigned dir, std::string_view line);
