/*
 * Builds the sinks for the web pages, the JSON and the new-files list from pairs of plain
 * functions. One function of a pair renders a block of records into text with the rules; the other
 * hands that text, with its section and part, to the writer. Both get their objects as untyped
 * pointers, which RenditionSink stores and the functions cast back. Sections must reach a writer
 * in order, as begin, records, end.
 */
#include "filelist/outputs/rendition_sinks.h"

#include "filelist/outputs/file_line.h"
#include "filelist/outputs/web/html_pages.h"

namespace {

// The cast holds because RenditionSink sets context from a RenditionRules.
const RenditionRules& RulesOf(const void* context) { return *static_cast<const RenditionRules*>(context); }

// Copies the name and figures, so both pointers must be set.
ListedDir DirOf(const SectionInfo& section) { return {section.dir, *section.name, *section.stats}; }

bool IsNew(const ListedRecord& record, const RenditionRules& rules) {
  return rules.newMarks && IsNewFileDated(record.day, record.month, record.year, rules.newCutOff);
}

void HtmlRows(const void* context, const ListedRecord* records, size_t count, Text& out) {
  for (size_t i = 0; i < count; ++i) AppendFileRow(out, ListedFileOfRecord(records[i], RulesOf(context)));
}

// Begin and end use no text: the writer makes the directory's frame itself, from the section's
// facts.
void HtmlTake(void* writer, const SectionInfo& section, SinkPart part, const Text& text) {
  auto& html = *static_cast<HtmlWriter*>(writer);
  if (part == SinkPart::kBegin) HtmlBeginDirectory(html, DirOf(section));
  if (part == SinkPart::kRecords) HtmlAddRows(html, text);
  if (part == SinkPart::kEnd) HtmlEndDirectory(html);
}

void JsonStart(const void*, const SectionInfo& section, Text& out) { AppendJsonDirStart(out, DirOf(section)); }

void JsonEntries(const void* context, const ListedRecord* records, size_t count, Text& out) {
  for (size_t i = 0; i < count; ++i) AppendJsonEntry(out, ListedFileOfRecord(records[i], RulesOf(context)));
}

void JsonEnd(const void*, const SectionInfo&, Text& out) { AppendJsonDirEnd(out); }

// Start, entries and end are all finished text here, so the part makes no difference and the order
// of the calls alone shapes the output.
void JsonTake(void* writer, const SectionInfo&, SinkPart, const Text& text) {
  JsonWrite(*static_cast<JsonWriter*>(writer), text);
}

void NewLines(const void* context, const ListedRecord* records, size_t count, Text& out) {
  const RenditionRules& rules = RulesOf(context);
  for (size_t i = 0; i < count; ++i) {
    // Tests the date without asking newMarks, unlike IsNew, so newCutOff must hold whenever this
    // list is written. A block without new files leaves out unchanged.
    if (!IsNewFileDated(records[i].day, records[i].month, records[i].year, rules.newCutOff)) continue;
    AppendFileLine(records[i], rules.publicConf, out);
    out.append("\r\n", 2);
  }
}

// The end part is ignored, as nothing closes a directory in this list.
void NewTake(void* writer, const SectionInfo& section, SinkPart part, const Text& text) {
  auto& list = *static_cast<NewFilesList*>(writer);
  if (part == SinkPart::kBegin) NewListBeginDirectory(list, section.dir, *section.name);
  if (part == SinkPart::kRecords) NewListAddLines(list, text);
}

}  // namespace

ListedFile ListedFileOfRecord(const ListedRecord& record, const RenditionRules& rules) {
  ListedFile file;
  file.name = record.name;
  file.description = record.description;
  file.date = FileLineDate(record.day, record.month, record.year);
  file.size = record.fileSize;
  file.downloads = record.downloads;
  file.privateFile = !IsPublicConference(record.confNumber, rules.publicConf);
  file.marked = record.markWord != 0xFFFF;
  file.isNew = IsNew(record, rules);
  return file;
}

namespace {

using Lines = void (*)(const void*, const ListedRecord*, size_t, Text&);
using Take = void (*)(void*, const SectionInfo&, SinkPart, const Text&);

// A sink of the renditions: rendered with the rules, written by its writer.
SectionSink RenditionSink(const RenditionRules& rules, void* writer, Lines lines, Take write, size_t bytesPerRecord) {
  SectionSink sink;
  // The sink holds addresses only, so the rules and the writer must outlive it.
  sink.context = &rules;
  sink.lines = lines;
  sink.writer = writer;
  sink.write = write;
  sink.bytesPerRecord = bytesPerRecord;
  return sink;
}

}  // namespace

SectionSink HtmlSink(const RenditionRules& rules, HtmlWriter& html) {
  return RenditionSink(rules, &html, HtmlRows, HtmlTake, 150);
}

SectionSink JsonSink(const RenditionRules& rules, JsonWriter& json) {
  SectionSink sink = RenditionSink(rules, &json, JsonEntries, JsonTake, 170);
  // JSON alone sets these two, because its directory start and end are rendered as text.
  sink.begin = JsonStart;
  sink.end = JsonEnd;
  return sink;
}

SectionSink NewListSink(const RenditionRules& rules, NewFilesList& list) {
  return RenditionSink(rules, &list, NewLines, NewTake, 16);
}
