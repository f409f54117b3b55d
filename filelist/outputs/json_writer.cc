#include "filelist/outputs/json_writer.h"

#include <cstdio>

#include "shared/codepage.h"

namespace {

const char* Bool(bool value) { return value ? "true" : "false"; }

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

void AppendJsonString(std::string& out, std::string_view boardBytes) {
  const CodePage page = BoardCodePage();
  out += '"';
  for (size_t i = 0; i < boardBytes.size();) {
    size_t run = i;
    while (run < boardBytes.size()) {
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

void JsonHead(JsonWriter& json, const RunFacts& facts) {
  std::string head = "{\"board\":";
  AppendJsonString(head, facts.bbsName);
  head += ",\"created\":\"" + IsoDateTime(facts.created) + "\"";
  head += ",\"settings\":{\"layout\":\"" + std::string(facts.extended ? "extended" : "plain") +
          "\",\"sorted\":" + Bool(facts.sorted) + ",\"last_month\":" + Bool(facts.lastMonthOnly) + ",\"private\":\"" +
          PrivacyName(facts.privacy) + "\",\"codepage\":\"" + CodePageName(BoardCodePage()) + "\"";
  if (facts.newMarks) head += ",\"new_days\":" + std::to_string(facts.newDays);
  head += "}";
  head += ",\"totals\":{\"directories\":" + std::to_string(facts.highestDir + 1) + "," + Figures(facts.totals) + "}";
  head += ",\n\"directories\":[";
  JsonWrite(json, head);
}

void AppendJsonDirStart(std::string& out, const ListedDir& dir) {
  out += ",\n{\"number\":" + std::to_string(dir.number) + ",\"name\":";
  AppendJsonString(out, dir.name);
  out += "," + Figures(dir.stats) + ",\"entries\":[";
}

void AppendJsonEntry(std::string& out, const ListedFile& file) {
  out += ",\n{\"name\":";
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
  out += file.isNew ? ",\"new\":true}" : ",\"new\":false}";
}

void AppendJsonDirEnd(std::string& out) { out += "]}"; }

// Every directory and entry comes with a comma before it: the one that
// opens an array is dropped.
void JsonWrite(JsonWriter& json, std::string_view text) {
  if (text.empty()) return;
  if (json.openedArray && text.front() == ',') text.remove_prefix(1);
  json.openedArray = !text.empty() && text.back() == '[';
  RenditionWrite(json.out, text);
}

void JsonBeginDirectory(JsonWriter& json, const ListedDir& dir) {
  std::string text;
  AppendJsonDirStart(text, dir);
  JsonWrite(json, text);
  json.inDir = true;
}

void JsonAddFile(JsonWriter& json, const ListedFile& file) {
  std::string text;
  AppendJsonEntry(text, file);
  JsonWrite(json, text);
}

void JsonEndDirectory(JsonWriter& json) {
  if (!json.inDir) return;
  JsonWrite(json, "]}");
  json.inDir = false;
}

bool FinishJson(JsonWriter& json) {
  JsonEndDirectory(json);
  JsonWrite(json, "\n]}\n");
  return CloseRenditionFile(json.out);
}
