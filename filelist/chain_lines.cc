/*
 * Builds finished listing lines from the indexed chain records of a group of directories.
 * ReadChainLines lists the wanted records in file order and cuts them into jobs; ReadPart writes a
 * job's lines into a text of its own, and AddPart moves that text into ChainLines and notes its
 * number. A ChainLine holds its line as offsets, so LineOf must be given the ChainLines it came
 * from.
 */
#include "filelist/chain_lines.h"

#include <algorithm>
#include <cstring>

#include "filelist/fildir_blocks.h"
#include "filelist/file_line.h"
#include "filelist/run_state.h"
#include "filelist/selection.h"
#include "filelist/work_pool.h"

namespace {

// Serves to reserve and estimate room; lines are not cut to it.
constexpr size_t kLongestLine = 80;
// Chain records read by one job.
constexpr size_t kRecordsPerJob = 4096;

// What one job kept: lines in its own text, with their directories.
struct ChainPart {
  std::vector<std::pair<uint16_t, ChainLine>> lines;
  Text text;
  bool endReached = false;
};

void ReadPart(const RunState& run, SharedFile& fildir, const std::pair<uint32_t, uint16_t>* wanted,
              const uint32_t* numbers, size_t count, ChainPart& part) {
  part.text.reserve(count * kLongestLine);
  part.endReached = !ForEachListedRecord(fildir, numbers, count, PastTheEnd::EndsList, [&](size_t i, const uint8_t* raw) {
    const unsigned dir = wanted[i].second;
    const FildirRecord record = ReadFildirRecordWithoutTexts(raw);
    if (!PassesChainTest(record, dir, run.Rules)) return;
    ChainLine line;
    line.recordNumber = numbers[i];
    // Capped at the array's size, which keeps the copy below inside it.
    line.nameLength = static_cast<uint8_t>(std::min(record.FileName.size(), line.name.size()));
    std::memcpy(line.name.data(), record.FileName.data(), line.nameLength);
    // Noted before the line is appended; the growth of the text is the length. From 160 to 238
    // gives start 160, length 78.
    line.lineStart = static_cast<uint32_t>(part.text.size());
    AppendFileLineOfRaw(raw, run.Rules.PublicConf, part.text);
    line.lineLength = static_cast<uint16_t>(part.text.size() - line.lineStart);
    part.lines.emplace_back(static_cast<uint16_t>(dir), line);
  });
}

void AddPart(ChainPart& part, ChainLines& lines) {
  const uint32_t textNumber = static_cast<uint32_t>(lines.texts.size());
  for (auto [dir, line] : part.lines) {
    // The job could not know this number, since it depends on how many texts were added before.
    line.part = textNumber;
    lines.records[dir].push_back(line);
  }
  lines.texts.push_back(std::move(part.text));
}

}  // namespace

size_t ChainLinesBytes(const ChainIndex& index, unsigned dir) {
  return index.counts[dir] * (sizeof(ChainLine) + kLongestLine);
}

void ReadChainLines(const RunState& run, SharedFile& fildir, const std::vector<unsigned>& dirs,
                    const ChainIndex& index, ChainLines& lines) {
  for (auto& list : lines.records) list.clear();
  lines.kept.fill(false);
  for (unsigned dir : dirs) lines.kept[dir] = true;
  lines.texts.clear();

  // The group's chain records in one ascending list, each with its directory.
  std::vector<std::pair<uint32_t, uint16_t>> wanted;
  std::vector<uint32_t> numbers;
  for (const auto& record : index.inFileOrder) {
    if (!lines.kept[record.second]) continue;
    wanted.push_back(record);
    numbers.push_back(record.first);
  }
  for (unsigned dir : dirs) lines.records[dir].reserve(index.counts[dir]);

  // Rounded up: 4097 records make two parts, none make zero. The vector gets its full size before
  // the jobs start, so each can fill its own element without moving the others.
  std::vector<ChainPart> parts((wanted.size() + kRecordsPerJob - 1) / kRecordsPerJob);
  bool ended = false;
  OrderedJobs jobs;
  jobs.count = parts.size();
  jobs.make = [&](size_t job) {
    const size_t first = job * kRecordsPerJob, count = std::min(kRecordsPerJob, wanted.size() - first);
    ReadPart(run, fildir, wanted.data() + first, numbers.data() + first, count, parts[job]);
  };
  jobs.use = [&](size_t job) {
    // Moved out before the test, so the part's memory is released on return even when it is
    // dropped.
    ChainPart part = std::move(parts[job]);
    // Parts behind the one where FILDIR ended are dropped, because the chain ends there.
    if (ended) return;
    AddPart(part, lines);
    ended = part.endReached;
  };
  // At a cost of 1 per job, the budget below counts parts.
  jobs.cost = [](size_t) { return size_t{1}; };
  jobs.budget = 16;  // parts read and not yet added
  RunOrderedJobs(jobs);
}

// The view points into lines.texts and is good until that text is changed or freed.
std::string_view LineOf(const ChainLines& lines, const ChainLine& line) {
  return std::string_view(lines.texts[line.part]).substr(line.lineStart, line.lineLength);
}

// Points into the ChainLine itself, which must outlive the view.
std::string_view NameOf(const ChainLine& line) { return {line.name.data(), line.nameLength}; }
