// The one place a directory section is written. A sink is one output fed
// by the sections (the FILELIST is one): its renditions of the section's
// start, of a block of the records it lists and of its end, and the file
// the bytes go to. Every route through a directory renders the records
// into SectionPieces (whole, built in memory, or block by block as they
// are read) and hands the pieces in order to a SectionWriter, which starts
// the section before its first record on the console (".") and in every
// sink, and ends it after the last. A directory that lists no record
// gives no section at all. A new output is a new sink: its renditions,
// added beside the FILELIST's sink where run.cc makes the list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "filelist/board/counters.h"
#include "filelist/board/listed_record.h"
#include "shared/fileshare.h"
#include "shared/text.h"

struct SinkLane;

// The directory a section lists, and its figures for the header.
struct SectionInfo {
  unsigned dir = 0;
  const Text* name = nullptr;
  const Counters* stats = nullptr;
};

// Which rendition of a section a text is.
enum class SinkPart : uint8_t { kBegin, kRecords, kEnd };

// The renditions append to out and only read context; they may run on
// several worker threads at once, each with its own out. Records come in
// the order the section lists them (sorted or not), in blocks. The texts go
// to file, or, for a sink that spreads them over files of its own, to
// write (on the writing thread, in order; called for the start and the end
// of every section written, their text empty when the sink has none).
struct SectionSink {
  const void* context = nullptr;
  void (*begin)(const void* context, const SectionInfo& section, Text& out) = nullptr;
  void (*lines)(const void* context, const ListedRecord* records, size_t count, Text& out) = nullptr;
  void (*end)(const void* context, const SectionInfo& section, Text& out) = nullptr;
  SharedFile* file = nullptr;
  void* writer = nullptr;
  void (*write)(void* writer, const SectionInfo& section, SinkPart part, const Text& text) = nullptr;
  size_t bytesPerRecord = 80;  // about what lines renders of a record, for what is held ahead
  SinkLane* lane = nullptr;    // when set, file or write is used on the lane's thread
};

using SectionSinks = std::vector<SectionSink>;

// Hands a text of the sink to its lane, or writes it here without one;
// the text is left empty.
void WriteSinkText(const SectionSink& sink, const SectionInfo& info, SinkPart part, Text& text);

// How many of the FILELIST's share of what is held ahead the sinks take
// together (1 for the FILELIST alone), at least 1.
size_t SinksWeight(const SectionSinks& sinks);
// A count of parts held ahead for the FILELIST alone, made smaller by the
// sinks' weight; at least 2.
size_t PartsAheadFor(const SectionSinks& sinks, size_t forFilelist);

// A stretch of a section as every sink renders it, built where the records
// are read.
struct SectionPiece {
  std::vector<Text> texts;     // one per sink
  bool listed = false;         // holds at least one record
  std::exception_ptr failure;  // a read failed after what the piece holds
};

// Appends the records' renditions to the piece.
void RenderRecords(const SectionSinks& sinks, const ListedRecord* records, size_t count, SectionPiece& piece);
// The same for kept records taken in the order given (indices into kept).
void RenderKeptInOrder(const SectionSinks& sinks, const KeptRecords& kept, const uint32_t* order, size_t count,
                       SectionPiece& piece);

// The sections started so far, and the figures of their headers summed.
struct SectionTally {
  int sections = 0;
  Counters totals;
};

// The section of one directory as it is written, on the calling thread.
struct SectionWriter {
  const SectionSinks& sinks;
  SectionInfo info;
  SectionTally* tally = nullptr;  // counts the section when it starts
  bool begun = false;
};

// The piece's bytes to every sink's file, the section started before the
// first record; then the piece's failure, if any, is thrown.
void WritePiece(SectionWriter& writer, SectionPiece& piece);
// Ends a section that was started.
void EndSection(SectionWriter& writer);
