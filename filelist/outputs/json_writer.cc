/*
 * Streams the listing as one JSON object that stays open while directories arrive. Open hands out
 * callbacks sharing one JsonWriter: head writes the opening fields, take adds directories and
 * blocks of entries, finish closes the brackets and then the file. The render functions build text
 * without seeing the writer, so separators that depend on what was written before are added on the
 * take side, from the writer's counts. For each directory the begin part must come before its
 * records.
 */
#include "filelist/outputs/json_writer.h"

#include <cstdio>
#include <memory>

#include "filelist/outputs/output_table.h"
#include "shared/codepage.h"

namespace {

const char* Bool(bool value) { return value ? "true" : "false"; }

// A fragment without braces or outer commas, so that the totals and each directory can set it
// among their own fields.
std::string Figures(const Counters& c) {
  return "\"files\":" + std::to_string(c.Files) + ",\"kilobytes\":" + std::to_string(c.K) +
         ",\"downloads\":" + std::to_string(c.Downloads);
}

const char* PrivacyName(PrivacySetting privacy) {
  switch (privacy) {
    case PrivacySetting::kBoth: return "both";
    case PrivacySetting::kPrivateOnly: return "only";
    default: return "public";
  }
}

}  // namespace

// Stretches of plain ASCII are copied in one append, and the loop stops only at a byte that needs
// converting. For A"B it appends A, then the escaped quote, then goes on at index 2 with B. Empty
// input gives a pair of quotes.
void AppendJsonString(std::string& out, std::string_view boardBytes) {
  const CodePage page = BoardCodePage();
  out += '"';
  for (size_t i = 0; i < boardBytes.size();) {
    size_t run = i;
    while (run < boardBytes.size()) {
      // Unsigned, because where char is signed a byte from 128 up would be negative and pass for a
      // control character.
      const auto b = static_cast<unsigned char>(boardBytes[run]);
      if (b < 0x20 || b >= 128 || b == '"' || b == '\\') break;
      ++run;
    }
    out.append(boardBytes.data() + i, run - i);
    if (run == boardBytes.size()) break;
    const auto b = static_cast<unsigned char>(boardBytes[run]);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else {
      out += UpperUtf8(page, b);
    }
    i = run + 1;
  }
  out += '"';
}

bool BeginJson(JsonWriter& json, const std::string& name, int32_t retries, uint32_t delayMs) {
  return CreateRenditionFile(json.out, name, retries, delayMs);
}

// Leaves the directories array and the object open; EndJson closes both.
void JsonHead(JsonWriter& json, const RunFacts& facts) {
  std::string head = "{\"board\":";
  AppendJsonString(head, facts.bbsName);
  head += ",\"created\":\"" + IsoDateTime(facts.created) + "\"";
  head += ",\"settings\":{\"layout\":\"" + std::string(facts.extended ? "extended" : "plain") +
          "\",\"sorted\":" + Bool(facts.sorted) + ",\"last_month\":" + Bool(facts.lastMonthOnly) + ",\"private\":\"" +
          PrivacyName(facts.privacy) + "\",\"codepage\":\"" + CodePageName(BoardCodePage()) + "\"";
  // Without new marks the key is left out altogether, not written as zero.
  if (facts.newMarks) head += ",\"new_days\":" + std::to_string(facts.newDays);
  head += "}";
  // Directory numbers start at 0, so a highest number of 11 means 12 directories.
  head += ",\"totals\":{\"directories\":" + std::to_string(facts.highestDir + 1) + "," + Figures(facts.totals) + "}";
  head += ",\n\"directories\":[";
  RenditionWrite(json.out, head);
}

// The entries array stays open here; JsonEndDirectory writes its closing brackets.
void AppendJsonDirStart(std::string& out, const ListedDir& dir) {
  out += "{\"number\":" + std::to_string(dir.number) + ",\"name\":";
  AppendJsonString(out, dir.name);
  out += "," + Figures(dir.stats) + ",\"entries\":[";
}

void AppendJsonEntry(std::string& out, const ListedFile& file) {
  out += "{\"name\":";
  AppendJsonString(out, file.name);
  out += ",\"date\":\"";
  AppendIsoDate(out, file.date);
  out += "\",\"size\":";
  AppendNumber(out, file.size);
  out += ",\"downloads\":";
  AppendNumber(out, file.downloads);
  out += ",\"description\":";
  AppendJsonString(out, file.description);
  out += file.privateFile ? ",\"private\":true" : ",\"private\":false";
  out += file.marked ? ",\"marked\":true" : ",\"marked\":false";
  out += file.isNew ? ",\"new\":true}" : ",\"new\":false}";
}

namespace {

void Write(JsonWriter& json, std::string_view text) { RenditionWrite(json.out, text); }

// A directory or an entry follows the one before it after a comma.
void Separate(JsonWriter& json, int64_t before) { Write(json, before == 0 ? "\n" : ",\n"); }

void BeginDirectory(JsonWriter& json, std::string_view start) {
  // The count is passed as it was before the increment, so the first directory gets a line break
  // without a comma.
  Separate(json, json.dirs++);
  Write(json, start);
  // Starting again at zero keeps a comma from the front of this directory's first block.
  json.entries = 0;
  json.inDir = true;
}

void JsonEndDirectory(JsonWriter& json) {
  // Makes a repeated call harmless: EndJson calls this again after the end part has already closed
  // the directory.
  if (!json.inDir) return;
  Write(json, "]}");
  json.inDir = false;
}

void AddEntries(JsonWriter& json, const Rendered& entries) {
  // A comma with no entry after it would break the JSON, so an empty block writes nothing.
  if (entries.rows == 0) return;
  Separate(json, json.entries);
  Write(json, entries.text);
  json.entries += static_cast<int64_t>(entries.rows);
}

void RenderBegin(const RenderRules&, const SectionInfo& section, Rendered& out) {
  AppendJsonDirStart(out.text, {section.dir, *section.name, *section.stats});
}

void RenderRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  for (size_t i = 0; i < count; ++i) {
    // The row count is raised only after the loop, so rows + i is the number of entries already in
    // the text. With 4 rows on entry, even the first record here gets a comma.
    if (out.rows + i > 0) out.text += ",\n";  // after the entries before it in the text
    AppendJsonEntry(out.text, ListedFileOf(records[i], rules));
  }
  out.rows += count;
}

void Take(JsonWriter& json, SinkPart part, const Rendered& text) {
  if (part == SinkPart::kBegin) BeginDirectory(json, text.text);
  if (part == SinkPart::kRecords) AddEntries(json, text);
  if (part == SinkPart::kEnd) JsonEndDirectory(json);
}

std::string Open(const OutputContext& context, OpenOutput& out) {
  // The callbacks hold the writer jointly, so it lives until the last of them is gone.
  auto json = std::make_shared<JsonWriter>();
  const std::string name = context.name;
  if (!BeginJson(*json, context.path, context.retries, context.retryDelay))
    return FileCauseText("cannot create JSON file", name, json->out);
  out.head = [json](const RunFacts& facts) { JsonHead(*json, facts); };
  out.take = [json](const SectionInfo&, SinkPart part, Rendered& text) { Take(*json, part, text); };
  out.finish = [json, name] {
    // The closing brackets must be written before the file is closed.
    EndJson(*json);
    return EndWithWarning(CloseRenditionFileWarning(json->out, "JSON file", name));
  };
  return "";
}

}  // namespace

// With no directories listed this still leaves a valid, empty array.
void EndJson(JsonWriter& json) {
  JsonEndDirectory(json);
  Write(json, "\n]}\n");
}

const OutputRow kJsonOutput = {
    .name = "JSON",
    .target = &OutputOptions::json,
    .open = Open,
    .check =
        [](const OutputContext& context) {
          return CheckRenditionTarget("JSON goes to         : ", "cannot create JSON file", context.options.json);
        },
    .begin = RenderBegin,
    .records = RenderRecords,
    .end = nullptr,
    .from = nullptr,
    .convert = nullptr,
    .bytesPerRecord = 170,
    .ownThread = true,
    .countsNewFiles = false,
    .holdsFiles = false,
};
