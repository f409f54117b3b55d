#include "filelist/outputs/web/search_index.h"

#include "shared/codepage.h"

namespace {

// The text around a part's directory table and entries.
constexpr std::string_view kCallStart = "qzSearchPart(";
constexpr std::string_view kEnd = "]);\n";
constexpr size_t kFrameBytes = 64;  // the call, its number and the brackets

void AppendDirName(SearchIndex& index) {
  if (!index.named.insert(index.dir).second) return;
  if (!index.names.empty()) index.names += ',';
  index.names += '"';
  index.names += std::to_string(index.dir);
  index.names += "\":";
  index.names += index.dirName;
}

size_t PartSize(const SearchIndex& index) { return kFrameBytes + index.names.size() + index.files.size(); }

std::string CompletePart(SearchIndex& index) {
  ++index.parts;
  std::string part;
  part.reserve(PartSize(index));
  part += kCallStart;
  part += std::to_string(index.parts);
  part += ",{";
  part += index.names;
  part += "},[";
  part += index.files;
  part += kEnd;
  index.names.clear();
  index.files.clear();
  index.named.clear();
  return part;
}

}  // namespace

std::string SearchPartName(int n) { return "search-" + std::to_string(n) + ".js"; }

void AppendScriptString(std::string& out, std::string_view boardBytes) {
  const CodePage page = BoardCodePage();
  out += '"';
  for (const char c : boardBytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128) {
      out += UpperUtf8(page, b);
    } else if (b < 32 || b == 127) {
      AppendUtf8(out, CodePageGlyph(page, b));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<' || c == '>' || c == '&') {
      out += c == '<' ? "\\u003c" : c == '>' ? "\\u003e" : "\\u0026";
    } else {
      out += c;
    }
  }
  out += '"';
}

void SearchBeginDirectory(SearchIndex& index, const ListedDir& dir) {
  index.dir = dir.number;
  index.dirName.clear();
  AppendScriptString(index.dirName, dir.name.empty() ? "Directory " + std::to_string(dir.number) : dir.name);
}

void AppendSearchEntry(std::string& out, unsigned dir, int64_t page, const ListedFile& file, std::string_view anchor) {
  out += '[';
  AppendNumber(out, dir);
  out += ',';
  AppendNumber(out, page);
  out += ',';
  AppendScriptString(out, file.name);
  out += ',';
  AppendScriptString(out, file.description);
  out += ',';
  AppendNumber(out, static_cast<int64_t>(file.date.year) * 10000 + file.date.month * 100 + file.date.day);
  out += ',';
  AppendNumber(out, file.size);
  out += ',';
  AppendNumber(out, file.downloads);
  if (!anchor.empty()) {
    out += ',';
    AppendScriptString(out, anchor);
  }
  out += ']';
}

void SearchAddEntry(SearchIndex& index, std::string_view entry, std::string& full) {
  full.clear();
  const size_t nameBytes = index.named.count(index.dir) != 0 ? 0 : index.dirName.size() + 8;
  if (!index.files.empty() && PartSize(index) + nameBytes + entry.size() + 1 > index.partBytes)
    full = CompletePart(index);
  AppendDirName(index);
  if (!index.files.empty()) index.files += ',';
  index.files += entry;
}

std::string SearchFinish(SearchIndex& index) {
  if (index.files.empty()) return "";
  return CompletePart(index);
}
