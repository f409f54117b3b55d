// The row format of the outputs table (output_table.h): what every output
// of a run is, the FILELIST included. A row names its option, how it is
// opened (and checked by --check), and three pure render functions that
// run on the worker threads: a section's start, a block of its records and
// its end, each appended to a Rendered text with its row count. Opening
// gives an OpenOutput: the output's own entry points, bound to its state,
// for the head, for taking the rendered texts in the FILELIST's order,
// and for finishing. The run and the directory loop only walk the table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filelist/board/counters.h"
#include "filelist/board/listed_record.h"
#include "filelist/outputs/output_options.h"
#include "filelist/outputs/rendition.h"
#include "filelist/outputs/web/web_set_files.h"
#include "shared/text.h"

// The directory a section lists: its figures for the header, and those of
// its new files (for the new-files list).
struct SectionInfo {
  unsigned dir = 0;
  const Text* name = nullptr;
  const Counters* stats = nullptr;
  const Counters* newStats = nullptr;
};

// Which part of a section a text is.
enum class SinkPart : uint8_t { kBegin, kRecords, kEnd };

// A text as a render function made it: rows counts what it holds (file
// lines, table rows, entries); rowEnds, filled by renderers whose output
// splits a section between rows (the web pages), where each row ends.
// side: a second text beside the rows, for an output that makes two of the
// same records (the web pages: the search index's entries and the newest
// files, web_extras.h).
struct Rendered {
  Text text;
  size_t rows = 0;
  std::vector<uint32_t> rowEnds;
  Text side;
  // Filled by renderers whose rows carry an anchor (the web pages): where
  // each row's anchor ends, for the number a name met again gets there,
  // and the anchor's key for looking it up (row_anchor.h).
  struct AnchorMark {
    uint32_t end;
    uint64_t key;
  };
  std::vector<AnchorMark> anchors;
};

inline bool RenderedEmpty(const Rendered& r) { return r.text.empty() && r.rows == 0; }
inline void ClearRendered(Rendered& r) {
  r.text.clear();
  r.rows = 0;
  r.rowEnds.clear();
  r.side.clear();
  r.anchors.clear();
}

// What the render functions are given (the same for every output).
struct RenderRules {
  bool extended = false;  // the FILELIST's layout
  uint16_t publicConf = 0;
  bool newMarks = false;     // --new-days given
  NewFilesWindow newCutOff;  // a file dated within it is new
  bool newCounted = false;   // the run counts new files: newCutOff holds
  LocalDateTime created{};   // the run's time of creation
  int newDays = 7;           // --new-days
};

// The facts of a listed record as the web pages and the JSON show them.
ListedFile ListedFileOf(const ListedRecord& record, const RenderRules& rules);

// Where an output's row finds its settings when it is opened or checked.
struct OutputContext {
  const OutputOptions& options;
  Text filelistPath;  // the configuration's FILELIST
  int32_t retries = 0;
  uint32_t retryDelay = 0;
  // The output's own target as given (its option, or the FILELIST's
  // path), for its messages, and where it is created: the same, or a
  // place in the new set of a folder output that holds it.
  std::string name;
  std::string path;
  // What the outputs opened with this context add to the web set.
  std::shared_ptr<WebSetFiles> webSet = std::make_shared<WebSetFiles>();
};

// What an output says when it is finished: its warnings (whole cause
// texts, empty for none) and the bytes it wrote.
struct OutputEnd {
  std::vector<std::string> warnings;
  int64_t bytes = 0;
};

// The end of an output that has at most one warning (empty for none).
inline OutputEnd EndWithWarning(std::string warning) {
  OutputEnd end;
  if (!warning.empty()) end.warnings.push_back(std::move(warning));
  return end;
}

// An output once opened: its entry points, bound to its own state. head
// and take are called in the FILELIST's order (on the output's own thread
// when its row asks for one), finish once at the end.
struct OpenOutput {
  std::function<void(const RunFacts& facts)> head;
  std::function<void(const SectionInfo& section, SinkPart part, Rendered& text)> take;
  std::function<OutputEnd()> finish;
  // Of an output that is a folder of files (its row's holdsFiles): for
  // another output's target, where in its new set to create it (path left
  // empty when the target lies outside the folder); the reason when the
  // folder cannot take it.
  std::function<std::string(const std::string& name, std::string& path)> place;
};

using SectionRenderer = void (*)(const RenderRules& rules, const SectionInfo& section, Rendered& out);
using RecordsRenderer = void (*)(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out);

struct OutputRow {
  const char* name;  // as --check shows it
  // The option naming its target; null for the FILELIST, always written.
  std::string OutputOptions::*target;
  // Opens the output into out; returns the warning when it cannot be
  // written (the run goes on without it). An output the run cannot do
  // without stops the run itself.
  std::string (*open)(const OutputContext& context, OpenOutput& out);
  // --check: its line on the console, or its warning; false when the run
  // would stop.
  bool (*check)(const OutputContext& context);
  SectionRenderer begin;  // null: nothing before the section's records
  RecordsRenderer records;
  SectionRenderer end;  // null: nothing after them
  // An output that is another's text converted (the UTF-8 text is the
  // FILELIST's): its texts are made from that row's by convert, instead of
  // by begin, records and end, so nothing is rendered twice.
  const OutputRow* from;
  void (*convert)(const Rendered& source, Rendered& out);
  size_t bytesPerRecord;  // about what records renders of one, for what is held ahead
  bool ownThread;         // head, take and finish run on a thread of its own
  bool countsNewFiles;    // the statistics pass counts the new files for it
  // A folder of files: opened before the other outputs (which it may
  // hold, see place) and finished after them.
  bool holdsFiles;
  // At most about this many bytes wait on its lane; 0: kLaneBytesAhead. An
  // output slower than the loop (the archive's deflate) keeps the queue
  // full, so it is given a short one.
  size_t laneBytesAhead = 0;
};
