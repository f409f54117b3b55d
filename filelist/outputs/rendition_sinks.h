// The renditions as section sinks beside the FILELIST's: each renders a
// section's start, its records and its end where the records are read (on
// the worker threads), and its writer takes the texts in the FILELIST's
// order: the web pages split them into pages, the JSON drops the comma that
// would follow an array's opening, the new-files list heads a section only
// when it has a new file.
#pragma once
#include <cstdint>

#include "filelist/loop/section_sink.h"
#include "filelist/outputs/json_writer.h"
#include "filelist/outputs/new_files.h"
#include "filelist/outputs/web/html_writer.h"

// What the renditions' records are rendered with.
struct RenditionRules {
  uint16_t publicConf = 0;
  bool newMarks = false;  // --new-days given
  NewFilesWindow newCutOff;
};

// rules and the writer must outlive the sink.
SectionSink HtmlSink(const RenditionRules& rules, HtmlWriter& html);
SectionSink JsonSink(const RenditionRules& rules, JsonWriter& json);
SectionSink NewListSink(const RenditionRules& rules, NewFilesList& list);

// The facts of a listed record.
ListedFile ListedFileOfRecord(const ListedRecord& record, const RenditionRules& rules);
