/*
 * Runs the whole program: it reads the command line, loads the configuration and the board's data,
 * makes one statistics pass over FILDIR, then builds the outputs in a second loop. RunState
 * carries what each step finds to the next, so the order in Run matters. Small functions turn that
 * state into the inputs of the pass, the loop and the outputs. A fatal problem in loading goes
 * through Stop, which does not return; a usage error comes back as an exit code.
 */
#include "filelist/run/run.h"

#include <cstdio>
#include <memory>

#include "filelist/board/file_dates.h"
#include "filelist/board/statistics_pass.h"
#include "filelist/loop/directory_loop.h"
#include "filelist/outputs/listing_head.h"
#include "filelist/outputs/outputs.h"
#include "filelist/run/fildir_backup.h"
#include "filelist/run/fildir_update.h"
#include "filelist/run/logo_file.h"
#include "filelist/run/run_check.h"
#include "filelist/run/run_state.h"
#include "filelist/run/run_summary.h"
#include "filelist/run/veska_options.h"
#include "shared/cause_line.h"
#include "shared/clock.h"
#include "shared/codepage.h"
#include "shared/console.h"
#include "shared/drive_map.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"
#include "shared/startup.h"

namespace {

constexpr unsigned kConfigNameLength = 79;
// Fixed here because the configured retries are in the very file being opened.
constexpr uint32_t kConfigRetries = 10, kConfigRetryDelay = 10;

// Empty unless a test sets it; Run calls it at the point where FILDIR is open neither for the pass
// nor for the loop.
std::function<void()> betweenPassAndLoop;

const char* YesNo(uint8_t flag) { return flag != 0 ? "Yes!" : "No!"; }

// The console lines of the stop, then its cause on standard error.
[[noreturn]] void Stop(std::initializer_list<Text> lines, const std::string& cause) {
  {
    // The alert covers the console lines alone; its scope ends before the cause is reported.
    const ConsoleAlert alert;
    for (const Text& line : lines) ConsoleLine(line);
  }
  ReportCause(cause);
  EndProgram(1);
}

// The whole record read; fewer bytes, or a read that fails, mean a corrupt
// file. Returns the reason it is corrupt, empty when it is not.
std::string ReadConfigImage(SharedFile& file, ConfigImage& image) {
  try {
    const size_t got = ReadBytes(file, image.data(), image.size());
    // An empty string stands for success, so the caller stops on any text that comes back.
    if (got == image.size()) return "";
    return std::to_string(got) + " bytes, the record has " + std::to_string(image.size());
  } catch (const IoError& error) {
    return error.what;
  }
}

void LoadConfiguration(RunState& run) {
  const VeskaOptions& options = run.Options;
  // Upper case as typed on DOS. The whole argument is kept for the advice to convert, while the
  // name that is opened is cut to 79 characters.
  const Text argument = options.configGiven ? Upper_String(Cut_255(options.configArgument)) : Text();
  run.ConfigFileName = options.configGiven ? Left_Part(argument, kConfigNameLength) : Text("VESKA.CFG");
  const Text& name = run.ConfigFileName;

  // The old form is told by its size alone, before the file is read, so that the user is told to
  // convert it and its bytes are not taken for the present layout.
  if (GetFileSize(name) == static_cast<int32_t>(kOldConfigRecordSize))
    Stop({"", "Configuration file " + name + " must be converted!", "", "Type \"qz-cfg " + argument + " <enter>\"", ""},
         CauseText("cannot use configuration file", name,
                   ReadCause(name, "the record is in the old 555-byte form; convert it with qz-cfg")));

  SharedFile file(name);
  const bool opened = OpenShared(file, 1, kReadDenyNone, kConfigRetries, kConfigRetryDelay);
  if (!opened)
    Stop({"", "Configuration file " + name + " not found!", "", "Usage: QZ-VESKA <Configuration file>", ""},
         CauseText("cannot open configuration file", name, OpenCause(name, kReadDenyNone)));
  ConfigImage image{};
  if (const std::string corrupt = ReadConfigImage(file, image); !corrupt.empty())
    Stop({"", "Configuration file " + name + " is corrupt!", ""},
         CauseText("corrupt configuration file", name, ReadCause(name, corrupt)));
  CloseFile(file);
  run.Config = ReadConfigRecord(image);
}

// The six blocks, asked of the memory guard in this order; MBBS's image is
// zero-filled so that a short file leaves zeros behind its end.
void AllocateBlocks(RunState& run) {
  run.Mbbs = GuardedBlock<MbbsConfig>("QZ-VESKA.Cfg", kMbbsConfigSize);
  run.Names = GuardedBlock<DirNames>("QZ-VESKA.DirNames", 7936);
  run.Order = GuardedBlock<FileOrder>("QZ-VESKA.FileOrder", 256);
  // Must come before LoadMbbsConfig fills the block, or it would wipe what was read.
  run.Mbbs->fill(0);
  // These two requests only ask whether the memory is there; nothing is kept from them. The block
  // itself is taken by the third request.
  EnsureHeap("QZ-VESKA.FATstart", kFatRecordSize);
  EnsureHeap("QZ-VESKA.FATfinish", kFatRecordSize);
  // The three FAT tables live in one block, taken once all three are granted.
  run.Fat = GuardedBlock<FatTables>("QZ-VESKA.FATextend", kFatRecordSize);
}

void LoadMbbsData(RunState& run) {
  LoadMbbsConfig(run.Config.MbbsConfigPath, *run.Mbbs);
  // Checked before the other tables are loaded, since the version comes from the image just read.
  CheckMbbsVersion(kProgramText, MbbsConfigVersion(*run.Mbbs));
  ExpandBbsName(*run.Mbbs, "");
  LoadDirTables(*run.Mbbs, *run.Names, *run.Order);
  bool found = false;
  LoadFatTables(*run.Mbbs, *run.Fat, found);
  run.BbsName = MbbsBbsName(*run.Mbbs);
  run.DataPath = MbbsDataPath(*run.Mbbs);
  run.HighestDir = MbbsHighestDir(*run.Mbbs);
  // Tested only now because the message needs DataPath, which is set just above.
  if (!found)
    Stop({"", "Fatal Error : " + Upper_String(run.DataPath) + "FILFAT not found!"},
         CauseText("cannot open FILFAT", FilfatPath(*run.Mbbs), OpenCause(FilfatPath(*run.Mbbs), kReadDenyNone)));
}

void SetSelectionRules(RunState& run) {
  ConfigRecord& cfg = run.Config;
  // PrivateOnly wins: with both flags set, IncludePrivate becomes 0 in the configuration itself,
  // so the rules, the console lines and the heads all see the same choice.
  if (cfg.PrivateOnly != 0) cfg.IncludePrivate = 0;
  run.Rules.LastMonthOnly = cfg.LastMonthOnly != 0;
  run.Rules.PrivateOnly = cfg.PrivateOnly != 0;
  run.Rules.IncludePrivate = cfg.IncludePrivate != 0;
  run.Rules.ConfExcluded = cfg.ConfExcluded;
  // Taken from the board's configuration, not from the program's own, so LoadMbbsData must have
  // run.
  run.Rules.PublicConf = MbbsPublicConf(*run.Mbbs);
}

void ShowSettings(const RunState& run) {
  const ConfigRecord& cfg = run.Config;
  ConsoleLine("Using following info from the configuration file : " + run.ConfigFileName);
  // A LOGO path whose file is not found gets no line here; ReadLogoBlock reports it later.
  if (cfg.LogoPath.empty())
    ConsoleLine("LOGO file            : None");
  else if (FileExists(cfg.LogoPath))
    ConsoleLine("LOGO file            : " + cfg.LogoPath);
  const char* include = cfg.PrivateOnly != 0      ? "ONLY Private files!"
                        : cfg.IncludePrivate != 0 ? "Both public and private files!"
                                                  : "Public files!";
  ConsoleLine(Text("Files to include     : ") + include);
  ConsoleLine(Text("Sorted filelist      : ") + YesNo(cfg.Sorted));
  ConsoleLine(Text("Use extended ASCII   : ") + YesNo(cfg.ExtendedAscii));
  ConsoleLine(Text("Scan last month only : ") + YesNo(cfg.LastMonthOnly));
}

OutputContext OutputContextOf(const RunState& run) {
  return {run.Options, run.Config.FilelistPath, run.Config.Retries, run.Config.RetryDelay, "", ""};
}

// The directories of the summary with their figures in stats, in its order.
std::vector<ListedDir> SummaryOf(const RunState& run, const DirStatsTable& stats) {
  std::vector<ListedDir> summary;
  for (int p = 0; p <= run.HighestDir; ++p) {
    const unsigned dir = (*run.Order)[static_cast<size_t>(p)];
    // The same test for both tables: figures of zero files, or an excluded directory, give no
    // entry. With NewDirStats this leaves out directories that have files but no new ones.
    if (stats[dir].Files <= 0 || run.Config.DirExcluded[dir] != 0) continue;
    summary.push_back({dir, (*run.Names)[dir], stats[dir]});
  }
  return summary;
}

PrivacySetting PrivacyOf(const ConfigRecord& cfg) {
  if (cfg.PrivateOnly != 0) return PrivacySetting::kPrivateOnly;
  return cfg.IncludePrivate != 0 ? PrivacySetting::kBoth : PrivacySetting::kPublic;
}

// What every output's head is given.
RunFacts FactsOf(const RunState& run, const PassResult& pass, const std::vector<Text>& logoBlock) {
  RunFacts facts;
  facts.bbsName = run.BbsName;
  facts.created = run.CreatedAt;
  // An empty LOGO-file still counts as a block: its two empty lines give true and one logo line. A
  // missing file gives false and no lines, and the test also keeps end() - 1 away from an empty
  // vector.
  facts.logoBlock = !logoBlock.empty();
  if (facts.logoBlock) facts.logoLines.assign(logoBlock.begin(), logoBlock.end() - 1);  // without its empty line
  facts.extended = run.Config.ExtendedAscii != 0;
  facts.sorted = run.Config.Sorted != 0;
  facts.lastMonthOnly = run.Config.LastMonthOnly != 0;
  facts.privacy = PrivacyOf(run.Config);
  facts.highestDir = run.HighestDir;
  facts.totals = pass.ListingTotals;
  facts.summary = SummaryOf(run, pass.DirStats);
  // Without the count of new files newSummary stays empty.
  if (run.CountNewFiles) facts.newSummary = SummaryOf(run, pass.NewDirStats);
  facts.newMarks = NewMarksAsked(run.Options);
  facts.newDays = run.Options.newDaysCount;
  return facts;
}

// Used for the pass and for the loop, so both go through the directories in the same order and
// leave out the same ones.
DirVisits VisitsOf(const RunState& run) { return {*run.Order, run.HighestDir, run.Config.DirExcluded, *run.Fat}; }

// The values are in the order of the fields of PassInputs. CountNewFiles, NewCutOff and
// FilelistBaseName must be set in run before this is called.
PassInputs PassInputsOf(const RunState& run) {
  return {FildirPath(run.DataPath),
          run.Rules,
          VisitsOf(run),
          run.Config.ExtendedAscii != 0,
          run.CountNewFiles,
          run.NewCutOff,
          run.Config.UpdateFilelistEntries != 0,
          run.FilelistBaseName};
}

// Filled by position too. CreatedAt is handed on, so that the outputs work from the run's one
// moment and need not read the clock themselves.
RenderRules RenderRulesOf(const RunState& run) {
  return {run.Config.ExtendedAscii != 0,
          run.Rules.PublicConf,
          NewMarksAsked(run.Options),
          run.NewCutOff,
          run.CountNewFiles,
          run.CreatedAt,
          run.Options.newDaysCount};
}

void UpdateOwnEntries(RunState& run, const FilelistEntryList& entries) {
  ConsoleLine();
  ConsoleLine("Updating size & date on " + run.FilelistBaseName + ".*");
  // The pass collects the entries, so an empty list means that it found none to update; FILDIR is
  // then not opened for writing.
  if (entries.Count > 0)
    UpdateFilelistEntriesInFildir(run, entries);
  else
    ConsoleLine("No matching files in FILDIR!");
}

int Run(RunState& run) {
  LoadDriveMap();  // a faulty drive mapping file stops the run before anything is written
  ConsoleLine(Text(kProgramText) + ", " + kCreditLine);
  LoadConfiguration(run);
  AllocateBlocks(run);
  LoadMbbsData(run);
  // A check ends here, before the backup is made or an output is opened.
  if (run.Options.check) return CheckRun(run, OutputContextOf(run));
  run.FilelistBaseName = NamePart(run.Config.FilelistPath);
  if (run.Config.BackupFildir != 0) CopyFildirBackup(Upper_String(FildirPath(run.DataPath)), run.Config.BackupPath);
  ConsoleLine();
  // Has to come before ShowSettings, which shows the flags as this call leaves them.
  SetSelectionRules(run);
  ShowSettings(run);

  Outputs outputs;
  OpenOutputs(OutputContextOf(run), outputs);
  std::vector<Text> logoBlock;
  if (!run.Config.LogoPath.empty())
    logoBlock = ReadLogoBlock(run.Config.LogoPath, run.Config.Retries, run.Config.RetryDelay);
  // Replaces the board's order by the directory numbers themselves: with HighestDir 3 the order
  // becomes 0, 1, 2, 3. It must be done before VisitsOf is first called for the pass.
  if (run.Config.DirOrder == "F")
    for (int p = 0; p <= run.HighestDir; ++p) (*run.Order)[static_cast<size_t>(p)] = static_cast<uint8_t>(p);

  ConsoleLine();
  ConsoleLine("Reading " + Upper_String(FildirPath(run.DataPath)));
  // One reading serves as the creation time and as the moment from which the cut-off for new files
  // is worked out, so the two cannot differ by a midnight between them.
  run.CreatedAt = ClockNow();
  run.CountNewFiles = CountsNewFiles(run.Options);
  if (run.CountNewFiles) run.NewCutOff = NewFilesCutOff(run.CreatedAt, run.Options.newDaysCount);
  PassResult pass = RunStatisticsPass(PassInputsOf(run));
  // The outputs can start only now, since their facts hold the totals and summaries that the pass
  // has counted.
  StartOutputs(outputs, RenderRulesOf(run), FactsOf(run, pass, logoBlock));
  ConsoleLine();
  ConsoleLine();

  if (betweenPassAndLoop) betweenPassAndLoop();
  // Opened separately from the pass, so FILDIR may have changed in between; the loop is given the
  // result of the pass along with the open file.
  OpenFildirForLoop(run.Fildir, FildirPath(run.DataPath), run.Config.Retries, run.Config.RetryDelay);
  ConsoleLine("Building filelist " + run.Config.FilelistPath);
  RunDirectoryLoop({run.Fildir, run.Rules, run.Config.Sorted != 0, VisitsOf(run), *run.Names, run.Written}, pass,
                   outputs);
  // Closed before UpdateOwnEntries, which opens FILDIR again to write to it.
  CloseFile(run.Fildir);
  // Also before the update, because that takes the sizes of the files as they stand on disk.
  run.FilelistBytes = FinishOutputs(outputs);

  ConsoleLine();
  if (run.Config.UpdateFilelistEntries != 0) UpdateOwnEntries(run, pass.FilelistEntries);
  ConsoleLine();
  ConsoleLine("All done!");
  ConsoleLine();
  ConsoleLine(kClosingConsoleLine1);
  ConsoleLine(kClosingConsoleLine2);
  if (run.Options.summary) WriteRunSummary(run);
  return 0;
}

int UsageError(const std::string& error) {
  // Whatever is waiting for standard output goes first, so that the order holds when both streams
  // end in the same place.
  std::fflush(stdout);
  std::fputs(UsageErrorText("qz-veska", error).c_str(), stderr);
  std::fflush(stderr);
  return kUsageErrorExit;
}

// --help and --version: the text on standard output, nothing else touched.
int PrintInfo(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

// The hook stays set for later runs in the same process until it is replaced; an empty function
// removes it.
void SetBetweenPassAndLoopForTests(std::function<void()> hook) { betweenPassAndLoop = std::move(hook); }

int QzVeskaMain(int argc, char** argv) {
  VeskaOptions options;
  if (const std::string error = ParseVeskaCommandLine(argc, argv, options); !error.empty()) return UsageError(error);
  if (options.help) return PrintInfo(VeskaHelpText());
  if (options.version) return PrintInfo(std::string(kProgramText) + "\n");
  // After help and version, so that these answer even when the code page asked for is not known;
  // an unknown one is a usage error like those of the command line.
  if (std::string error; !SelectCodePage(CodePage::k437, options.codepage, "qz-veska", error)) return UsageError(error);
  SetConsoleQuiet(options.quiet);
  // The count starts anew, so that the strict test at the end does not see the warnings of an
  // earlier run in this process.
  ResetWarnings();
  // Taken before the checks of the system, so their time counts as part of the run.
  const uint64_t startMs = MonotonicMs();
  DetectMultitasker();
  CheckSystem();
  auto run = std::make_unique<RunState>();
  run->Options = options;
  run->StartMs = startMs;
  const int code = Run(*run);
  // Strict changes only a run that succeeded: code 0 with one warning becomes kStrictWarningExit,
  // while any other code is passed on as it is.
  return code == 0 && options.strict && WarningsReported() > 0 ? kStrictWarningExit : code;
}
