// The state of one QZ-VESKA run: settings, MBBS's tables, the statistics
// of the pass and the open files. Created at start, dropped at exit.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "filelist/chain_index.h"
#include "filelist/counters.h"
#include "filelist/selection.h"
#include "filelist/veska_options.h"
#include "shared/config_record.h"
#include "shared/dir_tables.h"
#include "shared/fileshare.h"
#include "shared/mbbs_config.h"
#include "shared/text.h"

constexpr size_t kMaxFilelistEntries = 20;

// The FILDIR records that describe the FILELIST itself (the first 20).
struct FilelistEntryList {
  uint8_t Count = 0;
  std::array<int32_t, kMaxFilelistEntries> Records{};
};

struct RunState {
  VeskaOptions Options;
  uint64_t StartMs = 0;   // monotonic time at the start, for the summary line
  ConfigRecord Config;
  Text ConfigFileName;

  // MBBS's configuration and the tables taken from it.
  std::unique_ptr<MbbsConfig> Mbbs;
  std::unique_ptr<DirNames> Names;
  std::unique_ptr<FileOrder> Order;
  std::unique_ptr<FatTables> Fat;
  Text BbsName;       // after the "%" substitution
  Text DataPath;      // as MBBS holds it
  int HighestDir = 0;  // 0..255

  SelectionRules Rules;
  Text FilelistBaseName;

  // Filled by the statistics pass.
  Counters ListingTotals;
  DirStatsTable DirStats{};
  FilelistEntryList FilelistEntries;
  // The chain records the loop will take, noted by the pass; the loop adds
  // what was written behind the end the pass saw.
  ChainStarts WantedChains{};
  ChainIndex Chains;

  // The directory being written: its header is still to come.
  bool SectionPending = true;

  SharedFile Filelist;
  SharedFile Fildir;

  // What the directory loop wrote: the sections, and the files, K and
  // downloads their headers count; the FILELIST's size.
  int SectionsWritten = 0;
  Counters WrittenTotals;
  int64_t FilelistBytes = 0;
};
