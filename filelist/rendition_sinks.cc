/*
 * Connects the renditions to the section machinery through plain function pointers and untyped
 * context and writer pointers. The render functions read only the rules and their records and
 * append to the text they are given, so they change no shared state. The take functions change the
 * writer, and receive the rendered texts in listing order. The three sink builders at the end pair
 * each set of functions with the pointer types they cast back to.
 */
#include "filelist/rendition_sinks.h"

#include "filelist/file_line.h"
#include "filelist/html_pages.h"

namespace {

// The cast is unchecked: a sink using these functions must have its context set to a
// RenditionRules.
const RenditionRules& RulesOf(const void* context) { return *static_cast<const RenditionRules*>(context); }

ListedDir DirOf(const SectionInfo& section) { return {section.dir, *section.name, *section.stats}; }

// Without newMarks the cut-off is not looked at, so its default of 0 cannot mark files as new.
bool IsNew(const ListedRecord& record, const RenditionRules& rules) {
  return rules.newMarks && IsNewFileDated(record.day, record.month, record.year, rules.newCutOff);
}

void HtmlRows(const void* context, const ListedRecord* records, size_t count, Text& out) {
  for (size_t i = 0; i < count; ++i) AppendFileRow(out, ListedFileOfRecord(records[i], RulesOf(context)));
}

// The page writer is driven by the part: begin opens the directory, records add finished rows, end
// closes it. The text is used for records only.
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

// The part is ignored because start, entries and end all arrive as rendered text and are passed on
// in the order they come.
void JsonTake(void* writer, const SectionInfo&, SinkPart, const Text& text) {
  JsonWrite(*static_cast<JsonWriter*>(writer), text);
}

// Tests the cut-off directly, without newMarks, so the rules must carry a real cut-off whenever
// this sink is used. A block with no new file leaves out unchanged, and NewListAddLines relies on
// such empty text to hold back the header.
void NewLines(const void* context, const ListedRecord* records, size_t count, Text& out) {
  const RenditionRules& rules = RulesOf(context);
  for (size_t i = 0; i < count; ++i) {
    if (!IsNewFileDated(records[i].day, records[i].month, records[i].year, rules.newCutOff)) continue;
    AppendFileLine(records[i], rules.publicConf, out);
    out.append("\r\n", 2);
  }
}

// The end part needs no action, as a section of this list has no closing lines.
void NewTake(void* writer, const SectionInfo& section, SinkPart part, const Text& text) {
  auto& list = *static_cast<NewFilesList*>(writer);
  if (part == SinkPart::kBegin) NewListBeginDirectory(list, section.dir, *section.name);
  if (part == SinkPart::kRecords) NewListAddLines(list, text);
}

}  // namespace

// Name and description are views into the record, so the result must not outlive it; the row and
// entry functions use it up within one call.
ListedFile ListedFileOfRecord(const ListedRecord& record, const RenditionRules& rules) {
  ListedFile file;
  file.name = record.name;
  file.description = record.description;
  file.date = FileLineDate(record.day, record.month, record.year);
  file.size = record.fileSize;
  file.downloads = record.downloads;
  file.privateFile = !IsPublicConference(record.confNumber, rules.publicConf);
  file.isNew = IsNew(record, rules);
  return file;
}

// No begin or end renderer is set, since HtmlTake produces those parts from the section's facts.
SectionSink HtmlSink(const RenditionRules& rules, HtmlWriter& html) {
  SectionSink sink;
  sink.context = &rules;
  sink.lines = HtmlRows;
  sink.writer = &html;
  sink.write = HtmlTake;
  sink.bytesPerRecord = 240;
  return sink;
}

SectionSink JsonSink(const RenditionRules& rules, JsonWriter& json) {
  SectionSink sink;
  sink.context = &rules;
  sink.begin = JsonStart;
  sink.lines = JsonEntries;
  sink.end = JsonEnd;
  sink.writer = &json;
  sink.write = JsonTake;
  sink.bytesPerRecord = 170;
  return sink;
}

// The begin part carries no rendered text; NewTake uses it to note the directory before any of its
// lines come.
SectionSink NewListSink(const RenditionRules& rules, NewFilesList& list) {
  SectionSink sink;
  sink.context = &rules;
  sink.lines = NewLines;
  sink.writer = &list;
  sink.write = NewTake;
  sink.bytesPerRecord = 16;
  return sink;
}
