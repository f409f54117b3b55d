#include "filelist/chain_lines.h"

#include <algorithm>
#include <cstring>

#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/selection.h"
#include "shared/bytes.h"
#include "shared/fildir_record.h"

namespace {

constexpr size_t kLongestLine = 80;

}  // namespace

size_t ChainLinesBytes(const ChainIndex& index, unsigned dir) {
  return index.records[dir].size() * (sizeof(ChainLine) + kLongestLine);
}

void ReadChainLines(RunState& run, const std::vector<unsigned>& dirs, const ChainIndex& index, ChainLines& lines) {
  for (auto& list : lines.records) list.clear();
  lines.kept.fill(false);
  for (unsigned dir : dirs) lines.kept[dir] = true;
  lines.text.clear();

  // The group's chain records in one ascending list, each with its directory.
  std::vector<std::pair<uint32_t, uint16_t>> wanted;
  for (unsigned dir : dirs)
    for (uint32_t number : index.records[dir]) wanted.emplace_back(number, static_cast<uint16_t>(dir));
  std::sort(wanted.begin(), wanted.end());
  std::vector<uint32_t> numbers(wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) numbers[i] = wanted[i].first;
  lines.text.reserve(wanted.size() * kLongestLine);
  for (unsigned dir : dirs) lines.records[dir].reserve(index.records[dir].size());

  ForEachListedRecord(run.Fildir, numbers.data(), numbers.size(), PastTheEnd::EndsList,
                      [&](size_t i, const uint8_t* raw) {
                        const unsigned dir = wanted[i].second;
                        const FildirRecord record = ReadSelectionFields(raw);
                        if (record.DirNumber != dir || !PassesListingTest(record, run.Rules)) return;
                        ChainLine line;
                        line.recordNumber = numbers[i];
                        line.nameLength = static_cast<uint8_t>(std::min(record.FileName.size(), line.name.size()));
                        std::memcpy(line.name.data(), record.FileName.data(), line.nameLength);
                        line.lineStart = static_cast<uint32_t>(lines.text.size());
                        AppendFileLineOfRaw(raw, run.Rules.PublicConf, lines.text);
                        line.lineLength = static_cast<uint16_t>(lines.text.size() - line.lineStart);
                        lines.records[dir].push_back(line);
                      });
}

std::string_view LineOf(const ChainLines& lines, const ChainLine& line) {
  return std::string_view(lines.text).substr(line.lineStart, line.lineLength);
}

std::string_view NameOf(const ChainLine& line) { return {line.name.data(), line.nameLength}; }
