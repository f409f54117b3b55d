// A directory too large for its section to be built in memory, written as
// it is read: its range and its indexed chain records are read in pieces
// on the worker threads and taken in file order. Unsorted, each piece's
// rendition is written in turn; sorted, only name and number of every
// listed record are kept, and the records are read again in name order
// when the section is written.
#pragma once
#include "filelist/board/sorted_list.h"
#include "filelist/loop/dir_section.h"

// The directory's section (nothing when it lists no record); the records
// go through the same tests as a section built in memory. records holds
// the chain to read (chainToRead).
void WriteLargeDirectory(const SectionWay& way, const DirRecords& records, SectionWriter& writer);

// The listed records of list in name order, each read again now: batches
// of records are read and rendered on the worker threads and written in
// turn. The list is emptied.
void WriteSortedRecords(const SectionWay& way, SortedList& list, SectionWriter& writer);
