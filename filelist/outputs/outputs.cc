#include "filelist/outputs/outputs.h"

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

}  // namespace

bool CountsNewFiles(const OutputOptions& options) {
  if (NewMarksAsked(options)) return true;
  for (const OutputRow* row : OutputTable())
    if (row->countsNewFiles && Asked(*row, options)) return true;
  return false;
}

void OpenOutputs(const OutputContext& context, Outputs& outputs) {
  for (const OutputRow* row : OutputTable()) {
    if (!Asked(*row, context.options)) continue;
    Output output;
    output.row = row;
    if (const std::string warning = row->open(context, output.open); !warning.empty()) {
      ReportWarning(warning);
      continue;
    }
    outputs.list.push_back(std::move(output));
  }
}

bool CheckOutputs(const OutputContext& context) {
  for (const OutputRow* row : OutputTable())
    if (Asked(*row, context.options) && !row->check(context)) return false;
  return true;
}

void StartOutputs(Outputs& outputs, const RenderRules& rules, const RunFacts& facts) {
  outputs.rules = rules;
  outputs.facts = facts;
  for (Output& output : outputs.list) {
    if (output.row->ownThread && WorkerThreads() > 1) output.lane = StartLane(kLaneBytesAhead);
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

int64_t FinishOutputs(Outputs& outputs) {
  std::vector<OutputEnd> ends(outputs.list.size());
  for (size_t i = 0; i < outputs.list.size(); ++i)
    if (outputs.list[i].lane)
      QueueOnLane(*outputs.list[i].lane, 0,
                  [&output = outputs.list[i], &end = ends[i]] { end = output.open.finish(); });
  std::exception_ptr failure;
  for (size_t i = 0; i < outputs.list.size(); ++i) {
    try {
      if (outputs.list[i].lane)
        FinishLane(outputs.list[i].lane);
      else
        ends[i] = outputs.list[i].open.finish();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  for (const OutputEnd& end : ends)
    for (const std::string& warning : end.warnings) ReportWarning(warning);
  return ends.empty() ? 0 : ends.front().bytes;
}
