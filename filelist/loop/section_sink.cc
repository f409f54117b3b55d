/*
 * Renders blocks of records through every sink's own functions into a piece, and writes pieces in
 * order to each sink's lane, write function or file. The section's start is held back until a
 * piece lists a record, and its end is written only when the start was.
 */
#include "filelist/loop/section_sink.h"

#include <algorithm>

#include "filelist/work/sink_lane.h"
#include "shared/console.h"

namespace {

using Rendition = void (*)(const void*, const SectionInfo&, Text&);

void WriteRendition(const SectionWriter& writer, Rendition SectionSink::*which, SinkPart part) {
  Text out;
  for (const SectionSink& sink : writer.sinks) {
    // A sink with a write function is called even without a rendition, so that it learns of the
    // section's start and end.
    if (sink.*which == nullptr && sink.write == nullptr) continue;
    out.clear();
    if (sink.*which != nullptr) (sink.*which)(sink.context, writer.info, out);
    WriteSinkText(sink, writer.info, part, out);
  }
}

}  // namespace

void WriteSinkText(const SectionSink& sink, const SectionInfo& info, SinkPart part, Text& text) {
  if (sink.lane != nullptr) return QueueOnLane(*sink.lane, info, part, text);
  if (sink.write != nullptr)
    sink.write(sink.writer, info, part, text);
  else if (!text.empty())
    WriteBytes(*sink.file, text.data(), text.size());
  text.clear();
}

size_t SinksWeight(const SectionSinks& sinks) {
  size_t bytes = 0;
  for (const SectionSink& sink : sinks) bytes += sink.bytesPerRecord;
  // Rounded up to shares of 80 bytes: sinks of 80 and 16 bytes make (96 + 79) / 80 = 2, which
  // halves the parts held ahead.
  return std::max<size_t>(1, (bytes + 79) / 80);
}

size_t PartsAheadFor(const SectionSinks& sinks, size_t forFilelist) {
  return std::max<size_t>(2, forFilelist / SinksWeight(sinks));
}

void RenderRecords(const SectionSinks& sinks, const ListedRecord* records, size_t count, SectionPiece& piece) {
  // Leaves listed false, so a block without records does not start a section.
  if (count == 0) return;
  piece.texts.resize(sinks.size());
  for (size_t s = 0; s < sinks.size(); ++s) sinks[s].lines(sinks[s].context, records, count, piece.texts[s]);
  piece.listed = true;
}

void RenderKeptInOrder(const SectionSinks& sinks, const KeptRecords& kept, const uint32_t* order, size_t count,
                       SectionPiece& piece) {
  TakeInBlocks(
      count, [&](size_t i) { return KeptRecordAt(kept, order[i]); },
      [&](const ListedRecord* records, size_t n) { RenderRecords(sinks, records, n, piece); });
}

void WritePiece(SectionWriter& writer, SectionPiece& piece) {
  if (piece.listed && !writer.begun) {
    ConsoleWrite(".");
    if (writer.tally != nullptr) {
      ++writer.tally->sections;
      writer.tally->totals += *writer.info.stats;
    }
    WriteRendition(writer, &SectionSink::begin, SinkPart::kBegin);
    writer.begun = true;
  }
  for (size_t s = 0; s < piece.texts.size(); ++s)
    if (!piece.texts[s].empty()) WriteSinkText(writer.sinks[s], writer.info, SinkPart::kRecords, piece.texts[s]);
  // Comes after the texts, so the records read before the failure are still written.
  if (piece.failure) std::rethrow_exception(piece.failure);
}

void EndSection(SectionWriter& writer) {
  if (writer.begun) WriteRendition(writer, &SectionSink::end, SinkPart::kEnd);
}
