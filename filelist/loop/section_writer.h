// The one place a directory section is written. Every route through a
// directory renders its records into SectionPieces with every output's
// render function (whole, built in memory, or block by block as they are
// read) and hands the pieces in order to a SectionWriter, which starts the
// section before its first record on the console (".") and in every
// output, and ends it after the last. A directory that lists no record
// gives no section at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "filelist/board/counters.h"
#include "filelist/board/listed_record.h"
#include "filelist/outputs/outputs.h"

// How many of the FILELIST's share of what is held ahead the outputs take
// together (1 for the FILELIST alone), at least 1.
size_t OutputsWeight(const Outputs& outputs);
// A count of parts held ahead for the FILELIST alone, made smaller by the
// outputs' weight; at least 2.
size_t PartsAheadFor(const Outputs& outputs, size_t forFilelist);

// A stretch of a section as every output renders it, built where the
// records are read.
struct SectionPiece {
  std::vector<Rendered> texts;  // one per output
  bool listed = false;          // holds at least one record
  Counters sums;                // of the records it holds: files, K, downloads
  std::exception_ptr failure;   // a read failed after what the piece holds
};

// Appends the records' renditions to the piece.
void RenderRecords(const Outputs& outputs, const ListedRecord* records, size_t count, SectionPiece& piece);
// The same for kept records taken in the order given (indices into kept).
void RenderKeptInOrder(const Outputs& outputs, const KeptRecords& kept, const uint32_t* order, size_t count,
                       SectionPiece& piece);

// The sections started so far, and the figures of the records they list.
struct SectionTally {
  int sections = 0;
  Counters totals;
};

// The section of one directory as it is written, on the calling thread.
struct SectionWriter {
  Outputs& outputs;
  SectionInfo info;
  SectionTally* tally = nullptr;  // counts the section when it starts
  bool begun = false;
};

// The piece's texts to every output, the section started before the first
// record; then the piece's failure, if any, is thrown.
void WritePiece(SectionWriter& writer, SectionPiece& piece);
// Ends a section that was started.
void EndSection(SectionWriter& writer);
