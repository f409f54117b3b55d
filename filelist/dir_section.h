// A directory's section of the FILELIST built in memory: its header block
// and file lines as the text to write, CR LF after each line. Sections are
// built on the worker threads from FILDIR as it is then, and written in the
// directories' order by the directory loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "filelist/selection.h"
#include "shared/fileshare.h"
#include "shared/text.h"

struct RunState;
struct ChainLines;

struct DirSection {
  bool listed = false;         // a line was kept: the section (header first) is written
  Text text;
  std::exception_ptr failure;  // a read failed; text holds what came before it
};

// Calls take(record number, fields, raw record) for every record from first
// to last that passes the listing test (a range record is not tested
// against its directory). A record behind the end of FILDIR is a short
// read, after the records before it.
using RangeTaker = std::function<void(int64_t number, const FildirRecord& record, const uint8_t* raw)>;
void ForEachListedRangeRecord(const SelectionRules& rules, SharedFile& fildir, int64_t first, int64_t last,
                              const RangeTaker& take);

// Memory a section takes per record while it is built.
constexpr size_t kSectionBytesPerRecord = 192;

// The records directory dir can list at most: its range and the chain
// records the index noted for it.
size_t SectionRecordBound(const RunState& run, unsigned dir);

// Reads the directory's range, tests each record with the listing test,
// takes the chain lines its group read (chainLines must hold the
// directory) and builds the section: unsorted, the lines in reading order;
// sorted, in name order, each line built from the read that kept it.
// Uses only what the run state holds for reading; fildir is read at
// positions, so several sections can be built at once.
void BuildDirSection(const RunState& run, SharedFile& fildir, unsigned dir, const ChainLines& chainLines,
                     DirSection& section);
