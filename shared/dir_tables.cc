// Name and order tables out of MBBS's configuration image, and FILFAT.
#include "shared/dir_tables.h"

#include <vector>

#include "shared/bytes.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"
#include "shared/text.h"

namespace {

// Entries below these numbers lie in the low halves of the tables; directories 100 to 255 and
// conferences 76 to 225 are read from the high halves.
constexpr unsigned kLowDirs = 100, kLowConfs = 76;

// Entry i of a table split in two halves: entries below `split` lie from
// lowBase on, the rest from highBase on; both bases are those of entry 0.
size_t SplitOffset(unsigned i, unsigned split, size_t lowBase, size_t highBase, size_t width) {
  // The full index counts in the high half too: order entry 100 of the directories lies at
  // DirOrderHigh + 100, not at DirOrderHigh itself.
  return (i < split ? lowBase : highBase) + width * i;
}

template <size_t N>
void LoadNameTable(const MbbsConfig& cfg, unsigned split, size_t namesLow, size_t namesHigh, size_t orderLow,
                   size_t orderHigh, std::array<std::string, N>& names, std::array<uint8_t, N>& order) {
  for (unsigned i = 0; i < N; ++i) {
    names[i] = ReadPString(cfg.data(), SplitOffset(i, split, namesLow, namesHigh, kTableNameSlot), kTableNameCapacity);
    order[i] = ReadU8(cfg.data(), SplitOffset(i, split, orderLow, orderHigh, 1));
  }
}

void ReadFatRecord(const uint8_t* raw, std::array<int32_t, kFatEntries>& table) {
  for (size_t i = 0; i < kFatEntries; ++i) table[i] = ReadS32(raw, 4 * i);
}

// The alert makes both lines show in quiet mode too, and its block ends it before the cause is
// reported. EndProgram must not return, as this function is declared noreturn.
[[noreturn]] void StopWithCorruptFilfat(const MbbsConfig& cfg, const std::string& reason) {
  {
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine("Fatal Error : " + Upper_String(FilfatPath(cfg)) + " is corrupt!");
  }
  ReportFileCause("corrupt FILFAT", FilfatPath(cfg), ReadCause(FilfatPath(cfg), reason));
  EndProgram(1);
}

}  // namespace

FatEntry FatEntryOf(const FatTables& tables, unsigned dir) {
  // Without this check dir 256 would give index 257, one past the last of the 257 entries.
  if (dir >= kDirCount) return {-1, -1, -1};
  const size_t i = dir + 1;
  return {tables.FATstart[i], tables.FATfinish[i], tables.FATextend[i]};
}

void LoadDirTables(const MbbsConfig& cfg, DirNames& dirNames, FileOrder& fileOrder) {
  LoadNameTable(cfg, kLowDirs, MbbsOffset::DirNamesLow, MbbsOffset::DirNamesHigh, MbbsOffset::DirOrderLow,
                MbbsOffset::DirOrderHigh, dirNames, fileOrder);
}

void LoadConfTables(const MbbsConfig& cfg, ConfNames& confNames, ConfOrder& confOrder) {
  LoadNameTable(cfg, kLowConfs, MbbsOffset::ConfNamesLow, MbbsOffset::ConfNamesHigh, MbbsOffset::ConfOrderLow,
                MbbsOffset::ConfOrderHigh, confNames, confOrder);
}

void LoadFatTables(const MbbsConfig& cfg, FatTables& tables, bool& found) {
  SharedFile file(FilfatPath(cfg));
  const bool opened = OpenShared(file, kFatRecordSize, kReadDenyNone, 10, 1);
  found = opened;
  if (!opened) return;
  // The file is read into a buffer first, so the tables stay untouched until enough bytes have
  // arrived; whatever follows the first 3084 bytes is not looked at.
  std::vector<uint8_t> raw(kFilfatMinimumSize);
  size_t got = 0;
  try {
    got = ReadBytes(file, raw.data(), raw.size());
    CloseFile(file);
  } catch (const IoError& error) {
    // An IoError from the read or the close ends the run just as a short file does.
    StopWithCorruptFilfat(cfg, error.what);
  }
  if (got < kFilfatMinimumSize)
    StopWithCorruptFilfat(cfg,
                          std::to_string(got) + " bytes, its three tables need " + std::to_string(kFilfatMinimumSize));
  ReadFatRecord(raw.data(), tables.FATstart);
  // The second table starts at byte 1028, the third at 2056.
  ReadFatRecord(raw.data() + kFatRecordSize, tables.FATfinish);
  ReadFatRecord(raw.data() + 2 * kFatRecordSize, tables.FATextend);
}
