#include "filelist/outputs/renditions.h"

#include <exception>
#include <system_error>
#include <thread>

#include "filelist/run/run_state.h"
#include "filelist/work/limits.h"
#include "filelist/work/work_pool.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

// The file's cause line: where its name led on this host, and why it failed
// (standard output, an empty name, leads nowhere to name).
void FileWarning(const std::string& what, const std::string& name, const RenditionFile& out) {
  ReportWarning(CauseText(what, name, {name.empty() ? "" : WhereOf(name), out.reason}));
}

// The directories of the summary with their figures in stats, in its order.
std::vector<ListedDir> SummaryOf(const RunState& run, const DirStatsTable& stats) {
  std::vector<ListedDir> summary;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const unsigned dir = (*run.Order)[static_cast<size_t>(p)];
    if (stats[dir].Files <= 0 || run.Config.DirExcluded[dir] != 0) continue;
    summary.push_back({dir, (*run.Names)[dir], stats[dir]});
  }
  return summary;
}

// The LOGO block's lines (CR LF after each in the FILELIST).
std::vector<Text> BlockLines(const std::string& block) {
  std::vector<Text> lines;
  size_t start = 0;
  for (size_t end; (end = block.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(block.substr(start, end - start));
  return lines;
}

PrivacySetting PrivacyOf(const ConfigRecord& cfg) {
  if (cfg.PrivateOnly != 0) return PrivacySetting::kPrivateOnly;
  return cfg.IncludePrivate != 0 ? PrivacySetting::kBoth : PrivacySetting::kPublic;
}

// Waits for the thread however the scope is left.
struct ThreadJoiner {
  std::thread& thread;
  ~ThreadJoiner() {
    if (thread.joinable()) thread.join();
  }
};

// The JSON, the UTF-8 text and the new-files list completed.
void FinishFiles(const VeskaOptions& o, Renditions& r) {
  if (r.json && !FinishJson(r.jsonWriter)) FileWarning("cannot write JSON file", o.json, r.jsonWriter.out);
  if (r.utf8 && !FinishUtf8Text(r.utf8Text)) FileWarning("cannot write UTF-8 text file", o.utf8, r.utf8Text.out);
  if (r.newList && !FinishNewList(r.newFiles)) FileWarning("cannot write new-files list", o.newList, r.newFiles.out);
}

// A lane for the sink's writing, when the run has threads to spare.
SectionSink OnLane(SectionSink sink, SinkLaneHandle& lane) {
  if (WorkerThreads() > 1) lane = StartSinkLane(sink.writer, sink.write, kLaneBytesAhead);
  sink.lane = lane.get();
  return sink;
}

void FeedUtf8(void* text, const SectionInfo&, SinkPart, const Text& bytes) {
  Utf8TextFeed(*static_cast<Utf8Text*>(text), bytes);
}

void HandUtf8Waiting(Renditions& r) {
  if (r.utf8Waiting.empty()) return;
  QueueOnLane(*r.utf8Lane, {}, SinkPart::kRecords, r.utf8Waiting);
  r.utf8Waiting.reserve(kLaneTextBytes);
}

void MirrorToUtf8(Renditions& r, std::string_view bytes) {
  if (!r.utf8Lane) return Utf8TextFeed(r.utf8Text, bytes);
  r.utf8Waiting.append(bytes);
  if (r.utf8Waiting.size() >= kLaneTextBytes) HandUtf8Waiting(r);
}

// Everything handed to the lanes written and their threads ended; a
// lane's failure is thrown once all have ended.
void FinishLanes(Renditions& r) {
  if (r.utf8Lane) HandUtf8Waiting(r);
  std::exception_ptr failure;
  for (SinkLaneHandle* lane : {&r.htmlLane, &r.jsonLane, &r.newListLane, &r.utf8Lane}) {
    try {
      FinishSinkLane(*lane);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

bool WantsNewFiles(const RunState& run) { return !run.Options.newList.empty() || !run.Options.newDays.empty(); }

void OpenRenditions(RunState& run, Renditions& r) {
  const VeskaOptions& o = run.Options;
  const int32_t retries = run.Config.Retries;
  const uint32_t delay = run.Config.RetryDelay;
  if (!o.html.empty()) {
    std::string reason;
    if (!BeginHtml(r.htmlWriter, o.html, o.htmlPageSize, reason)) {
      {
        const ConsoleAlert alert;
        ConsoleLine();
        ConsoleLine("Unable to write the web pages into " + o.html);
      }
      ReportCause("cannot write the web pages into " + o.html + ": " + reason);
      EndProgram(1);
    }
    r.html = true;
  }
  if (!o.json.empty()) {
    r.json = BeginJson(r.jsonWriter, o.json, retries, delay);
    if (!r.json) FileWarning("cannot create JSON file", o.json, r.jsonWriter.out);
  }
  if (!o.utf8.empty()) {
    r.utf8 = BeginUtf8Text(r.utf8Text, o.utf8, retries, delay);
    if (!r.utf8) FileWarning("cannot create UTF-8 text file", o.utf8, r.utf8Text.out);
  }
  if (!o.newList.empty()) {
    r.newList = BeginNewList(r.newFiles, o.newList, retries, delay);
    if (!r.newList) FileWarning("cannot create new-files list", o.newList, r.newFiles.out);
  }
}

void MirrorFilelist(RunState& run, Renditions& r) {
  if (!r.utf8 && !r.html && !r.newList) return;
  r.capturingLogo = true;
  if (r.utf8 && WorkerThreads() > 1) r.utf8Lane = StartSinkLane(&r.utf8Text, FeedUtf8, kLaneBytesAhead);
  run.Filelist.mirror = [&r](std::string_view bytes) {
    if (r.capturingLogo) r.logoBlock.append(bytes);
    if (r.utf8) MirrorToUtf8(r, bytes);
  };
}

void LogoCopied(Renditions& r) { r.capturingLogo = false; }

void StartRenditions(const RunState& run, const PassResult& pass, Renditions& r) {
  r.rules.publicConf = run.Rules.PublicConf;
  r.rules.newMarks = !run.Options.newDays.empty();
  r.rules.newCutOff = run.NewCutOff;
  RunFacts facts;
  facts.bbsName = run.BbsName;
  facts.created = run.CreatedAt;
  const std::vector<Text> block = BlockLines(r.logoBlock);
  facts.logoLines = block;
  if (!facts.logoLines.empty()) facts.logoLines.pop_back();  // the empty line after the copy
  facts.extended = run.Config.ExtendedAscii != 0;
  facts.sorted = run.Config.Sorted != 0;
  facts.lastMonthOnly = run.Config.LastMonthOnly != 0;
  facts.privacy = PrivacyOf(run.Config);
  facts.highestDir = run.HighestDir;
  facts.totals = pass.ListingTotals;
  facts.newMarks = r.rules.newMarks;
  facts.newDays = run.Options.newDaysCount;
  if (r.newList) {
    RunFacts newFacts = facts;
    newFacts.summary = SummaryOf(run, pass.NewDirStats);
    r.newFiles.dirStats = pass.NewDirStats;
    NewListHead(r.newFiles, newFacts, block);
  }
  facts.summary = SummaryOf(run, pass.DirStats);
  if (r.json) JsonHead(r.jsonWriter, facts);
  if (r.html) SetHtmlFacts(r.htmlWriter, facts);
}

void AddRenditionSinks(Renditions& r, SectionSinks& sinks) {
  if (r.html) sinks.push_back(OnLane(HtmlSink(r.rules, r.htmlWriter), r.htmlLane));
  if (r.json) sinks.push_back(OnLane(JsonSink(r.rules, r.jsonWriter), r.jsonLane));
  if (r.newList) sinks.push_back(OnLane(NewListSink(r.rules, r.newFiles), r.newListLane));
}

// The web pages are finished (synced, swapped in, the old set removed) on
// a thread of their own while the files are closed here: each waits for
// the disk, and not for the other.
void FinishRenditions(RunState& run, Renditions& r) {
  const VeskaOptions& o = run.Options;
  run.Filelist.mirror = nullptr;
  FinishLanes(r);
  bool htmlDone = false;
  std::string htmlWarning;
  std::exception_ptr htmlFailure;
  auto finishHtml = [&] {
    try {
      htmlDone = FinishHtml(r.htmlWriter, htmlWarning);
    } catch (...) {
      htmlFailure = std::current_exception();
    }
  };
  std::thread htmlThread;
  if (r.html) {
    try {
      htmlThread = std::thread(finishHtml);
    } catch (const std::system_error&) {
      finishHtml();
    }
  }
  {
    const ThreadJoiner joiner{htmlThread};
    FinishFiles(o, r);
  }
  if (htmlFailure) std::rethrow_exception(htmlFailure);
  if (r.html) {
    if (!htmlDone) ReportWarning("cannot write the web pages into " + o.html + ": " + r.htmlWriter.reason);
    if (!htmlWarning.empty()) ReportWarning("web pages in " + o.html + ": " + htmlWarning);
  }
}
