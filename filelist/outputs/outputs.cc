#include "filelist/outputs/outputs.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "filelist/outputs/output_table.h"
#include "filelist/work/limits.h"
#include "filelist/work/work_pool.h"
#include "shared/cause_line.h"

namespace {

bool Asked(const OutputRow& row, const OutputOptions& options) {
  return row.target == nullptr || !(options.*row.target).empty();
}

// The row's own context: its target as given, created there.
OutputContext ContextOf(const OutputRow& row, const OutputContext& run) {
  OutputContext context = run;
  context.name = row.target != nullptr ? run.options.*row.target : run.filelistPath;
  context.path = context.name;
  return context;
}

// A section's name and figures of its own: what they are taken from may be
// gone before a lane takes the text (a run that fails).
struct OwnSection {
  unsigned dir = 0;
  Text name;
  Counters stats, newStats;
};

OwnSection OwnCopy(const SectionInfo& section) {
  OwnSection own;
  own.dir = section.dir;
  if (section.name != nullptr) own.name = *section.name;
  if (section.stats != nullptr) own.stats = *section.stats;
  if (section.newStats != nullptr) own.newStats = *section.newStats;
  return own;
}

// Opens the row's output into outputs; a warning when it cannot be.
void Open(const OutputRow& row, OutputContext context, Outputs& outputs) {
  Output output;
  output.row = &row;
  output.placed = context.path != context.name;
  if (const std::string warning = row.open(context, output.open); !warning.empty()) return ReportWarning(warning);
  outputs.list.push_back(std::move(output));
}

// Where the outputs that hold files put the target: the first that takes
// it; the warning when one refuses it.
std::string Place(const OutputRow& row, const Outputs& holders, OutputContext& context) {
  for (const Output& holder : holders.list) {
    std::string path;
    if (const std::string refused = holder.open.place(context.name, path); !refused.empty())
      return std::string(row.name) + " " + context.name + " not written: " + refused;
    if (path.empty()) continue;
    context.path = path;
    break;
  }
  return "";
}

size_t TablePlace(const OutputRow* row) {
  const std::vector<const OutputRow*>& table = OutputTable();
  return static_cast<size_t>(std::find(table.begin(), table.end(), row) - table.begin());
}

}  // namespace

bool CountsNewFiles(const OutputOptions& options) {
  if (NewMarksAsked(options)) return true;
  for (const OutputRow* row : OutputTable())
    if (row->countsNewFiles && Asked(*row, options)) return true;
  return false;
}

// The folders first, so that a target of another output inside one of
// them is created in its new set; then the others. The list keeps the
// table's order.
void OpenOutputs(const OutputContext& context, Outputs& outputs) {
  Outputs holders;
  for (const OutputRow* row : OutputTable())
    if (row->holdsFiles && Asked(*row, context.options)) Open(*row, ContextOf(*row, context), holders);
  for (const OutputRow* row : OutputTable()) {
    if (row->holdsFiles || !Asked(*row, context.options)) continue;
    OutputContext own = ContextOf(*row, context);
    if (row->target != nullptr)
      if (const std::string refused = Place(*row, holders, own); !refused.empty()) {
        ReportWarning(refused);
        continue;
      }
    Open(*row, own, outputs);
  }
  for (Output& holder : holders.list) outputs.list.push_back(std::move(holder));
  std::stable_sort(outputs.list.begin(), outputs.list.end(),
                   [](const Output& a, const Output& b) { return TablePlace(a.row) < TablePlace(b.row); });
  for (Output& output : outputs.list)
    for (size_t i = 0; i < outputs.list.size(); ++i)
      if (outputs.list[i].row == output.row->from) output.from = i;
}

void RenderSectionPart(const Outputs& outputs, const SectionInfo& section, SinkPart part,
                       std::vector<Rendered>& texts) {
  texts.resize(outputs.list.size());
  for (size_t o = 0; o < outputs.list.size(); ++o) {
    const OutputRow& row = *outputs.list[o].row;
    ClearRendered(texts[o]);
    const SectionRenderer render = part == SinkPart::kBegin ? row.begin : row.end;
    if (row.from == nullptr && render != nullptr) render(outputs.rules, section, texts[o]);
  }
  for (size_t o = 0; o < outputs.list.size(); ++o)
    if (outputs.list[o].row->from != nullptr) outputs.list[o].row->convert(texts[outputs.list[o].from], texts[o]);
}

void RenderRecordBlock(const Outputs& outputs, const ListedRecord* records, size_t count,
                       std::vector<Rendered>& texts) {
  texts.resize(outputs.list.size());
  for (size_t o = 0; o < outputs.list.size(); ++o) {
    const OutputRow& row = *outputs.list[o].row;
    if (row.from != nullptr) continue;
    const size_t before = texts[o].text.size();
    row.records(outputs.rules, records, count, texts[o]);
    // The outputs made from this one convert what was added now.
    for (size_t d = 0; d < outputs.list.size(); ++d) {
      if (outputs.list[d].row->from == nullptr || outputs.list[d].from != o) continue;
      thread_local Rendered added;
      added.text.assign(texts[o].text, before);
      added.rows = count;
      outputs.list[d].row->convert(added, texts[d]);
    }
  }
}

bool CheckOutputs(const OutputContext& context) {
  for (const OutputRow* row : OutputTable())
    if (Asked(*row, context.options) && !row->check(ContextOf(*row, context))) return false;
  return true;
}

void StartOutputs(Outputs& outputs, const RenderRules& rules, const RunFacts& facts) {
  outputs.rules = rules;
  outputs.facts = facts;
  for (Output& output : outputs.list) {
    const size_t ahead = output.row->laneBytesAhead != 0 ? output.row->laneBytesAhead : kLaneBytesAhead;
    if (output.row->ownThread && WorkerThreads() > 1) output.lane = StartLane(ahead);
    if (!output.lane) {
      output.open.head(outputs.facts);
      continue;
    }
    QueueOnLane(*output.lane, 0, [&output, &facts = outputs.facts] { output.open.head(facts); });
  }
}

void GiveText(Output& output, const SectionInfo& section, SinkPart part, Rendered& text) {
  if (!output.lane) {
    output.open.take(section, part, text);
    ClearRendered(text);
    return;
  }
  const size_t bytes = text.text.size();
  auto own = std::make_shared<OwnSection>(OwnCopy(section));
  auto taken = std::make_shared<Rendered>(std::move(text));
  ClearRendered(text);
  QueueOnLane(*output.lane, bytes, [&output, own, taken, part] {
    const SectionInfo info{own->dir, &own->name, &own->stats, &own->newStats};
    output.open.take(info, part, *taken);
  });
}

namespace {

// Finishes the outputs of this phase: those with threads of their own on
// theirs, side by side with the others here. A failure is kept in failure.
void FinishPhase(Outputs& outputs, bool placed, std::vector<OutputEnd>& ends, std::exception_ptr& failure) {
  for (Output& output : outputs.list)  // the finishes wait for the disk: each on a thread, also in a one-thread run
    if (output.placed == placed && output.row->ownThread && !output.lane) output.lane = StartLane(1);
  for (size_t i = 0; i < outputs.list.size(); ++i)
    if (outputs.list[i].placed == placed && outputs.list[i].lane)
      QueueOnLane(*outputs.list[i].lane, 0,
                  [&output = outputs.list[i], &end = ends[i]] { end = output.open.finish(); });
  for (size_t i = 0; i < outputs.list.size(); ++i) {
    if (outputs.list[i].placed != placed) continue;
    try {
      if (outputs.list[i].lane)
        FinishLane(outputs.list[i].lane);
      else
        ends[i] = outputs.list[i].open.finish();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
}

}  // namespace

// The outputs placed in a folder's new set are complete before the folder
// is swapped in; the others are finished side by side.
int64_t FinishOutputs(Outputs& outputs) {
  std::vector<OutputEnd> ends(outputs.list.size());
  std::exception_ptr failure;
  FinishPhase(outputs, true, ends, failure);
  if (!failure) FinishPhase(outputs, false, ends, failure);
  if (failure) std::rethrow_exception(failure);
  for (const OutputEnd& end : ends)
    for (const std::string& warning : end.warnings) ReportWarning(warning);
  return ends.empty() ? 0 : ends.front().bytes;
}
