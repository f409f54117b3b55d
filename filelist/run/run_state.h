// The state of one QZ-VESKA run: settings, MBBS's tables and the open
// files. Created at start, dropped at exit.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "filelist/board/file_dates.h"
#include "filelist/board/selection.h"
#include "filelist/loop/section_writer.h"
#include "filelist/run/veska_options.h"
#include "shared/clock.h"
#include "shared/config_record.h"
#include "shared/dir_tables.h"
#include "shared/fileshare.h"
#include "shared/mbbs_config.h"
#include "shared/text.h"

struct RunState {
  VeskaOptions Options;
  uint64_t StartMs = 0;  // monotonic time at the start, for the summary line
  ConfigRecord Config;
  Text ConfigFileName;

  // MBBS's configuration and the tables taken from it.
  std::unique_ptr<MbbsConfig> Mbbs;
  std::unique_ptr<DirNames> Names;
  std::unique_ptr<FileOrder> Order;
  std::unique_ptr<FatTables> Fat;
  Text BbsName;        // after the "%" substitution
  Text DataPath;       // as MBBS holds it
  int HighestDir = 0;  // 0..255

  SelectionRules Rules;
  Text FilelistBaseName;
  // The head's time of creation, read before the statistics pass.
  LocalDateTime CreatedAt{};
  // The new files (--new-list, --new-days): dated no earlier than the
  // cut-off; the pass counts them per directory.
  bool CountNewFiles = false;
  NewFilesWindow NewCutOff;

  SharedFile Fildir;

  // What the directory loop wrote: the sections, and the files, K and
  // downloads of the file lines they list; the FILELIST's size.
  SectionTally Written;
  int64_t FilelistBytes = 0;
};
