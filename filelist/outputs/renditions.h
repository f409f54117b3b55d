// The renditions a run writes beside the FILELIST, as the command line asks
// for them: the web pages (--html), JSON (--json), the FILELIST in UTF-8
// (--utf8) and the new-files list (--new-list). They are fed by the same
// pass and the same records as the FILELIST. A rendition that fails is
// reported with a cause line and counted as a warning; the FILELIST is
// written all the same.
#pragma once
#include <string>

#include "filelist/board/statistics_pass.h"
#include "filelist/loop/section_sink.h"
#include "filelist/outputs/json_writer.h"
#include "filelist/outputs/new_files.h"
#include "filelist/outputs/rendition_sinks.h"
#include "filelist/outputs/utf8_text.h"
#include "filelist/outputs/web/html_writer.h"
#include "filelist/work/sink_lane.h"

struct RunState;

struct Renditions {
  bool html = false, json = false, utf8 = false, newList = false;
  HtmlWriter htmlWriter;
  JsonWriter jsonWriter;
  Utf8Text utf8Text;
  NewFilesList newFiles;
  RenditionRules rules;
  std::string logoBlock;  // the FILELIST's bytes of the LOGO-file's copy
  bool capturingLogo = false;
  // Each rendition written on a thread of its own, while the FILELIST is
  // written on the run's (none when the run has one thread).
  SinkLaneHandle htmlLane, jsonLane, newListLane, utf8Lane;
  Text utf8Waiting;  // the FILELIST's bytes not yet handed to the UTF-8 lane
};

// Whether the run counts new files: --new-list or --new-days given.
bool WantsNewFiles(const RunState& run);

// Before anything is written: the web folder checked and its new set begun,
// the other files created. A web folder that cannot be used stops the run
// (its cause on standard error, exit status 1); a file that cannot be
// created is a warning.
void OpenRenditions(RunState& run, Renditions& renditions);
// The FILELIST's bytes from now on also go to the UTF-8 text; those up to
// LogoCopied are the LOGO-file's block of the other renditions.
void MirrorFilelist(RunState& run, Renditions& renditions);
void LogoCopied(Renditions& renditions);
// The heads, from the pass: the index's facts, the JSON's head, the
// new-files list's head and summary.
void StartRenditions(const RunState& run, const PassResult& pass, Renditions& renditions);
// The sinks of the renditions asked for.
void AddRenditionSinks(Renditions& renditions, SectionSinks& sinks);
// Completes every rendition once the FILELIST is closed; failures are
// reported as warnings.
void FinishRenditions(RunState& run, Renditions& renditions);
