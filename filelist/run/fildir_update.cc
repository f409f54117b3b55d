/*
 * Stamps the FILELIST's own records in FILDIR with the current time and file size. FILDIR is
 * opened once, each record is read, changed and written back in place, and the file is closed
 * after the last one. The outputs must be complete by then, or the sizes would be out of date.
 */
#include "filelist/run/fildir_update.h"

#include <array>

#include "filelist/board/statistics_pass.h"
#include "filelist/run/run_state.h"
#include "shared/cause_line.h"
#include "shared/clock.h"
#include "shared/console.h"
#include "shared/fildir_record.h"
#include "shared/open_cause.h"

uint8_t TwoDigitYear(int fullYear) {
  // The comparison is strict, so 2000 falls to the next line and gives 100, while 2024 gives 24
  // and 1999 gives 99.
  if (fullYear > 2000) return static_cast<uint8_t>(fullYear - 2000);
  if (fullYear > 1900) return static_cast<uint8_t>(fullYear - 1900);
  return static_cast<uint8_t>(fullYear);
}

namespace {

void UpdateRecord(SharedFile& fildir, int32_t recordNumber) {
  std::array<uint8_t, kFildirRecordSize> raw{};
  SeekRecord(fildir, recordNumber);
  ReadRecord(fildir, raw.data());
  FildirRecord record = ReadFildirRecord(raw.data());

  const LocalDateTime now = ClockNow();
  record.Year = TwoDigitYear(now.year);
  record.Month = static_cast<uint8_t>(now.month);
  record.Day = static_cast<uint8_t>(now.day);
  record.Hour = static_cast<uint8_t>(now.hour);
  record.Minute = static_cast<uint8_t>(now.minute);
  record.Second = static_cast<uint8_t>(now.second);
  if (FileExists(record.FilePath)) {
    // A file that exists but cannot be opened keeps the size on record; the
    // update itself is done, so this is said but is not a warning of the run.
    const int32_t size = GetFileSize(record.FilePath);
    // A negative size means that the file could not be opened; the record then keeps its old size
    // but still gets the new time.
    if (size >= 0)
      record.FileSize = size;
    else
      ReportFileCause("size not updated: cannot open", record.FilePath, OpenCause(record.FilePath, kReadDenyNone));
  }
  // Changes raw in place, so the bytes of the other fields go back as they were read.
  WriteFildirDateTimeSize(record, raw.data());
  // Reading moved the position past the record; without this second seek the write would hit the
  // next one.
  SeekRecord(fildir, recordNumber);
  WriteRecord(fildir, raw.data());
  ConsoleWrite(".");
}

}  // namespace

void UpdateFilelistEntriesInFildir(RunState& run, const FilelistEntryList& entries) {
  SharedFile fildir(FildirPath(run.DataPath));
  const bool opened =
      OpenShared(fildir, kFildirRecordSize, kReadWriteDenyWrite, run.Config.Retries, run.Config.RetryDelay);
  if (!opened) {
    {
      const ConsoleAlert alert;
      ConsoleLine();
      ConsoleLine("FILDIR is very heavily accessed at the moment!");
      ConsoleLine("Date & Size of filelist(s) NOT updated");
    }
    ReportFileWarning("FILDIR not updated: cannot open", fildir.name, OpenCause(fildir.name, kReadWriteDenyWrite));
    return;
  }
  for (unsigned k = 0; k < entries.Count; ++k) UpdateRecord(fildir, entries.Records[k]);
  CloseFile(fildir);
  ConsoleLine();
}
