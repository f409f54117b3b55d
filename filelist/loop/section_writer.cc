/*
 * Renders blocks of records through every output and gives the finished pieces to the outputs in
 * order. Pieces are built apart from the writer, each with its own texts and sums; only WritePiece
 * and EndSection touch the writer's state and the tally. The start waits for the first piece that
 * lists a record.
 */
#include "filelist/loop/section_writer.h"

#include <algorithm>

#include "filelist/board/selection.h"
#include "shared/console.h"

namespace {

// A section's start or end in every output: rendered here, where the
// output has it, and handed on (with no text when it has none).
void WriteSectionPart(SectionWriter& writer, SinkPart part) {
  std::vector<Rendered> texts;
  RenderSectionPart(writer.outputs, writer.info, part, texts);
  for (size_t o = 0; o < texts.size(); ++o) GiveText(writer.outputs.list[o], writer.info, part, texts[o]);
}

}  // namespace

size_t OutputsWeight(const Outputs& outputs) {
  size_t bytes = 0;
  for (const Output& output : outputs.list) bytes += output.row->bytesPerRecord;
  return std::max<size_t>(1, (bytes + 79) / 80);
}

size_t PartsAheadFor(const Outputs& outputs, size_t forFilelist) {
  return std::max<size_t>(2, forFilelist / OutputsWeight(outputs));
}

void RenderRecords(const Outputs& outputs, const ListedRecord* records, size_t count, SectionPiece& piece) {
  if (count == 0) return;
  // Each record counts as one file, with its size in K and its downloads.
  for (size_t i = 0; i < count; ++i) piece.sums += {1, SizeInK(records[i].fileSize), records[i].downloads};
  RenderRecordBlock(outputs, records, count, piece.texts);
  piece.listed = true;
}

void RenderKeptInOrder(const Outputs& outputs, const KeptRecords& kept, const uint32_t* order, size_t count,
                       SectionPiece& piece) {
  TakeInBlocks(
      count, [&](size_t i) { return KeptRecordAt(kept, order[i]); },
      [&](const ListedRecord* records, size_t n) { RenderRecords(outputs, records, n, piece); });
}

void WritePiece(SectionWriter& writer, SectionPiece& piece) {
  if (piece.listed && !writer.begun) {
    ConsoleWrite(".");
    if (writer.tally != nullptr) ++writer.tally->sections;
    WriteSectionPart(writer, SinkPart::kBegin);
    writer.begun = true;
  }
  // Added piece by piece, so the totals cover the records handed on. The first reading of a sorted
  // large directory brings no sums, so its records count once, with their batches.
  if (writer.tally != nullptr) writer.tally->totals += piece.sums;
  for (size_t o = 0; o < piece.texts.size(); ++o)
    if (!RenderedEmpty(piece.texts[o]))
      GiveText(writer.outputs.list[o], writer.info, SinkPart::kRecords, piece.texts[o]);
  // Thrown last, so what was read before the failure still reaches the outputs and the tally.
  if (piece.failure) std::rethrow_exception(piece.failure);
}

void EndSection(SectionWriter& writer) {
  if (writer.begun) WriteSectionPart(writer, SinkPart::kEnd);
}
