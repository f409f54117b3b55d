/*
 * Packs the search entries into script parts of limited size, grouped by directory.
 * SearchBeginDirectory only notes the directory; the first entry added after it opens the group,
 * so a directory without files leaves no trace. Entries have to come in the listing's order, since
 * a row's page and anchor are worked out from its place. Completed parts go to the caller's vector
 * as they fill up, and SearchFinish hands over the last one.
 */
#include "filelist/outputs/web/search_index.h"

#include "shared/codepage.h"

namespace {

constexpr std::string_view kPartEnd = "]);\n";
// Closes the entry list and then the group; kPartEnd closes the list of groups and the call.
constexpr std::string_view kGroupEnd = "]]";

void CloseGroup(SearchIndex& index) {
  if (!index.groupOpen) return;
  index.part += kGroupEnd;
  index.groupOpen = false;
}

// An empty part means that a new one starts, so the call's opening is written first. The count
// written after the name is the number of the directory's files already added: a directory split
// after 300 files goes on in the next part with 300.
void OpenGroup(SearchIndex& index) {
  if (index.part.empty()) {
    index.part = "qzSearchPart(" + std::to_string(index.parts + 1) + ",[";
  } else {
    index.part += ",\n";
  }
  index.part += '[';
  AppendNumber(index.part, index.dir);
  index.part += ',';
  index.part += index.dirName;
  index.part += ',';
  AppendNumber(index.part, index.filesOfDir);
  index.part += ",[\n";
  index.groupOpen = true;
  index.groupEmpty = true;
}

// The swap leaves index.part empty, which is how OpenGroup and SearchFinish tell that no part is
// under way.
std::string CompletePart(SearchIndex& index) {
  CloseGroup(index);
  ++index.parts;
  std::string part;
  part.swap(index.part);
  part += kPartEnd;
  return part;
}

// What the open part would grow to with the entry, a new group's head
// included where one is needed.
size_t GrownSize(const SearchIndex& index, size_t entryBytes) {
  // The caller has already counted two bytes for the separator. For a new group, 32 allows for the
  // brackets, commas and two numbers around the name: directory 7 after 1500 files needs 13 of
  // them.
  const size_t head = index.groupOpen ? 1 : 32 + index.dirName.size();
  return index.part.size() + head + entryBytes + kGroupEnd.size() + kPartEnd.size();
}

// Printable ASCII a script string takes as it is.
bool PlainScriptByte(unsigned char b) {
  return b >= 32 && b < 127 && b != '"' && b != '\\' && b != '<' && b != '>' && b != '&';
}

}  // namespace

std::string SearchPartName(int n) { return "search-" + std::to_string(n) + ".js"; }

void AppendScriptString(std::string& out, std::string_view boardBytes) {
  const CodePage page = BoardCodePage();
  out += '"';
  for (size_t i = 0; i < boardBytes.size(); ++i) {
    // Runs of plain bytes are copied in one go; only the byte that ends a run goes through the
    // cases below.
    size_t run = i;
    while (run < boardBytes.size() && PlainScriptByte(static_cast<unsigned char>(boardBytes[run]))) ++run;
    out.append(boardBytes.data() + i, run - i);
    if (run == boardBytes.size()) break;
    i = run;
    const char c = boardBytes[i];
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

void AppendSearchEntry(std::string& out, const ListedFile& file, std::string_view anchorBase) {
  out += '[';
  AppendScriptString(out, file.name);
  out += ',';
  AppendScriptString(out, file.description);
  out += ',';
  // The date becomes one number: 5 March 2024 gives 20240000 + 300 + 5 = 20240305. The search
  // script splits it again by digits.
  AppendNumber(out, static_cast<int64_t>(file.date.year) * 10000 + file.date.month * 100 + file.date.day);
  out += ',';
  AppendNumber(out, file.size);
  out += ',';
  AppendNumber(out, file.downloads);
  // The base is written without escaping, which holds because AppendRowAnchorBase gives only
  // letters, digits, dots, underscores and hyphens. Left out, the script builds it from the name.
  if (!anchorBase.empty()) {
    out += ",\"";
    out += anchorBase;
    out += '"';
  }
  out += "]\n";
}

void SearchBeginDirectory(SearchIndex& index, const ListedDir& dir) {
  CloseGroup(index);
  index.dir = dir.number;
  index.dirName.clear();
  AppendScriptString(index.dirName, dir.name.find_first_not_of(' ') == std::string::npos
                                        ? "Directory " + std::to_string(dir.number)
                                        : std::string(dir.name));
  index.filesOfDir = 0;
}

// The size is checked before the entry goes in, so a full part is completed first and the entry
// opens a group in the next. An empty part takes its first entry whatever the size, so no part is
// completed without one.
void SearchAddEntry(SearchIndex& index, std::string_view entry, std::vector<std::string>& full) {
  if (!index.part.empty() && GrownSize(index, entry.size() + 2) > index.partBytes) full.push_back(CompletePart(index));
  if (!index.groupOpen) OpenGroup(index);
  if (!index.groupEmpty) index.part += ",\n";
  index.part += entry;
  index.groupEmpty = false;
  ++index.filesOfDir;
}

// Empty lines are skipped, and a last line without a line end is still taken.
void SearchAddEntries(SearchIndex& index, std::string_view entries, std::vector<std::string>& full) {
  while (!entries.empty()) {
    const size_t end = entries.find('\n');
    if (end != 0) SearchAddEntry(index, entries.substr(0, end), full);
    entries.remove_prefix(end == std::string_view::npos ? entries.size() : end + 1);
  }
}

// Call it once after the last entry; index.parts then counts this part as well.
std::string SearchFinish(SearchIndex& index) {
  if (index.part.empty()) return "";
  return CompletePart(index);
}
