/*
 * Drives the optional outputs beside the FILELIST: web pages, JSON, UTF-8 text and the new-files
 * list. OpenRenditions sets a flag for each output that opened, and the later steps test these
 * flags, so one that could not be opened is passed over from then on. The order is open, mirror,
 * LOGO copied, start with the results of the statistics pass, add the sinks, finish. The steps
 * share one Renditions object, which must outlive the mirror.
 */
#include "filelist/renditions.h"

#include "filelist/run_state.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/program_exit.h"

namespace {

void FileWarning(const std::string& what, const std::string& name, const RenditionFile& out) {
  ReportWarning(CauseText(what, name, {"", out.reason}));
}

// The directories of the summary with their figures in stats, in its order.
std::vector<ListedDir> SummaryOf(const RunState& run, const DirStatsTable& stats) {
  std::vector<ListedDir> summary;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const unsigned dir = (*run.Order)[static_cast<size_t>(p)];
    // Order turns a place into a directory number: with Order {2, 0} and HighestDir 1, directory 2
    // comes first. One without counted files, or excluded in the configuration, is left out.
    if (stats[dir].Files <= 0 || run.Config.DirExcluded[dir] != 0) continue;
    summary.push_back({dir, (*run.Names)[dir], stats[dir]});
  }
  return summary;
}

// The LOGO block's lines (CR LF after each in the FILELIST).
std::vector<Text> BlockLines(const std::string& block) {
  std::vector<Text> lines;
  size_t start = 0;
  // The step of 2 passes the CR LF, and bytes after the last CR LF make no line: "A", CR LF, CR LF
  // gives "A" and an empty line.
  for (size_t end; (end = block.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(block.substr(start, end - start));
  return lines;
}

PrivacySetting PrivacyOf(const ConfigRecord& cfg) {
  // Tested first, so that it wins when both flags are set.
  if (cfg.PrivateOnly != 0) return PrivacySetting::kPrivateOnly;
  return cfg.IncludePrivate != 0 ? PrivacySetting::kBoth : PrivacySetting::kPublic;
}

}  // namespace

bool WantsNewFiles(const RunState& run) { return !run.Options.newList.empty() || !run.Options.newDays.empty(); }

void OpenRenditions(RunState& run, Renditions& r) {
  const VeskaOptions& o = run.Options;
  const int32_t retries = run.Config.Retries;
  const uint32_t delay = run.Config.RetryDelay;
  if (!o.html.empty()) {
    std::string reason;
    // Web pages that cannot be begun end the program with code 1; the three outputs below only
    // warn and leave their flag false.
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
  // Holds r by reference until FinishRenditions clears it. Until LogoCopied is called the same
  // bytes go to the LOGO block and to the UTF-8 text, afterwards to the text alone.
  run.Filelist.mirror = [&r](std::string_view bytes) {
    if (r.capturingLogo) r.logoBlock.append(bytes);
    if (r.utf8) Utf8TextFeed(r.utf8Text, bytes);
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
  // A copy, since block must keep its closing empty line for NewListHead.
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
    // Copied before facts gets its own summary, so the two differ in that field alone: the
    // new-files list is given the figures of NewDirStats.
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
  if (r.html) sinks.push_back(HtmlSink(r.rules, r.htmlWriter));
  if (r.json) sinks.push_back(JsonSink(r.rules, r.jsonWriter));
  // The UTF-8 text gets no sink: its bytes come through the mirror.
  if (r.newList) sinks.push_back(NewListSink(r.rules, r.newFiles));
}

void FinishRenditions(RunState& run, Renditions& r) {
  const VeskaOptions& o = run.Options;
  // Cleared before the outputs are finished, so that a later write to the FILELIST cannot reach a
  // text already completed.
  run.Filelist.mirror = nullptr;
  if (r.html) {
    std::string warning;
    if (!FinishHtml(r.htmlWriter, warning)) ReportWarning("cannot write the web pages into " + o.html + ": " + r.htmlWriter.reason);
    // Looked at whatever FinishHtml returned, so a single call can lead to two warnings.
    if (!warning.empty()) ReportWarning("web pages in " + o.html + ": " + warning);
  }
  if (r.json && !FinishJson(r.jsonWriter)) FileWarning("cannot write JSON file", o.json, r.jsonWriter.out);
  if (r.utf8 && !FinishUtf8Text(r.utf8Text)) FileWarning("cannot write UTF-8 text file", o.utf8, r.utf8Text.out);
  if (r.newList && !FinishNewList(r.newFiles)) FileWarning("cannot write new-files list", o.newList, r.newFiles.out);
}
