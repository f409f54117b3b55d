// The two routes through a directory, both reading its records from the
// record source and rendering them through the outputs. A section
// built in memory is read and rendered whole on a worker thread and
// written in its turn; a directory too large for that is written as it is
// read (large_dir.h).
#pragma once
#include "filelist/board/record_source.h"
#include "filelist/loop/section_writer.h"

// What a route reads and renders a directory with; the file is read at
// positions, so several directories can be read at once.
struct SectionWay {
  const SelectionRules& rules;
  bool sorted = false;
  const SharedFile& fildir;
  Outputs& outputs;
};

// Reads the directory's records (the chain, read by its group, in
// records.chainRead) and renders the whole section into piece: unsorted,
// in reading order; sorted, in name order, each record as the read that
// kept it found it. A failed read is kept in piece.failure, the piece
// holding what came before it (nothing, when sorted).
void BuildSectionInMemory(const SectionWay& way, const DirRecords& records, SectionPiece& piece);
