// A directory section of the FILELIST: its header block (plain or
// extended) and its file lines.
#pragma once
#include <cstdint>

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
