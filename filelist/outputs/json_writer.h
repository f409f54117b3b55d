// The JSON rendition: one object written as a stream while the directories
// are listed, so its memory does not grow with the board:
//   {"board", "created", "settings": {layout, sorted, last_month, private,
//    codepage}, "totals": {directories, files, kilobytes, downloads},
//    "directories": [{number, name, files, kilobytes, downloads,
//    "entries": [{name, date, size, downloads, description, private, new}]}]}
// Board texts are converted with the run's code page; strings are valid
// UTF-8 with control characters escaped.
#pragma once
#include <string>
#include <string_view>

#include "filelist/outputs/rendition.h"
#include "filelist/outputs/rendition_file.h"

struct JsonWriter {
  RenditionFile out;
  int64_t dirs = 0;     // directories written
  int64_t entries = 0;  // entries of the directory being written
  bool inDir = false;
};

// A JSON string of board bytes (with its quotes), appended to out.
void AppendJsonString(std::string& out, std::string_view boardBytes);

// The pieces as the directory loop renders them: a directory's start, its
// entries with ",\n" between them. What goes before a directory or a
// block of entries depends on whether it is the first of its array.
void AppendJsonDirStart(std::string& out, const ListedDir& dir);
void AppendJsonEntry(std::string& out, const ListedFile& file);

bool BeginJson(JsonWriter& json, const std::string& name, int32_t retries, uint32_t delayMs);
void JsonHead(JsonWriter& json, const RunFacts& facts);
// Closes the object; the file is closed after it (CloseRenditionFile).
void EndJson(JsonWriter& json);
