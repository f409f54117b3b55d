// The outputs a run writes, taken from the table (output_table.h) as the
// command line asks for them: each opened, given its head, fed every
// section's rendered texts in the FILELIST's order (on a thread of its own
// when its row asks and the run has threads to spare) and finished, all
// in one walk over the table. An output that fails is reported with its
// warning, and the others are written all the same.
#pragma once
#include <cstdint>
#include <vector>

#include "filelist/outputs/output_row.h"
#include "shared/lane.h"

struct Output {
  const OutputRow* row = nullptr;
  OpenOutput open;
  LaneHandle lane;      // null: fed on the calling thread
  bool placed = false;  // created in the new set of a folder output
  size_t from = 0;      // the place in the list of the output its texts are converted from (row->from)
};

struct Outputs {
  RenderRules rules;
  RunFacts facts;            // the heads are given these (on the lanes too)
  std::vector<Output> list;  // in the table's order, the FILELIST first; its lanes end before the facts go
};

// Whether the run counts new files: an output that lists them is asked
// for, or the new marks.
bool CountsNewFiles(const OutputOptions& options);
// Opens every output asked for; one that cannot be opened is a warning.
void OpenOutputs(const OutputContext& context, Outputs& outputs);
// --check: every output asked for checked; false when the run would stop.
bool CheckOutputs(const OutputContext& context);
// The render rules and the facts kept; lanes started, every head written.
void StartOutputs(Outputs& outputs, const RenderRules& rules, const RunFacts& facts);
// Renders a section's start (or end) for every output into texts, one each.
void RenderSectionPart(const Outputs& outputs, const SectionInfo& section, SinkPart part, std::vector<Rendered>& texts);
// A block of records for every output, appended to texts (one each).
void RenderRecordBlock(const Outputs& outputs, const ListedRecord* records, size_t count, std::vector<Rendered>& texts);
// Hands a rendered text to its output (its lane, or here); the text is
// left empty.
void GiveText(Output& output, const SectionInfo& section, SinkPart part, Rendered& text);
// Finishes every output, the ones with lanes on theirs, those placed in a
// folder's new set first; reports the warnings in the table's order. Returns the bytes of the first (the
// FILELIST). A failure that stops the run is thrown once all have ended.
int64_t FinishOutputs(Outputs& outputs);
