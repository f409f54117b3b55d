/*
 * Translates between the packed working record and the variables that the form and the pickers
 * edit. LoadFormCopies unpacks the record into Copies and StoreFormCopies packs it again; until
 * the second call, edits exist only in Copies and abandoning the form costs nothing. Neither
 * function touches the disk.
 */
#include "cfgedit/form_copies.h"

#include "cfgedit/utility_state.h"
#include "shared/text.h"

// One object for the whole run: the form's fields are tied to its members and the pickers write
// into its exclusion arrays, so it must stay in place while the form is active.
FormCopies Copies;

namespace {

// Any nonzero byte shows as Y and is stored as 1, so a flag of 255 comes back as 1 after a save.
std::string YesNoLetter(uint8_t flag) { return flag != 0 ? "Y" : "N"; }
uint8_t YesNoFlag(const std::string& letter) { return letter == "Y" ? 1 : 0; }

}  // namespace

void LoadFormCopies() {
  const ConfigRecord record = ReadConfigRecord(Utility.WorkingRecord);
  Copies.MbbsConfigPath = record.MbbsConfigPath;
  Copies.BackupPath = record.BackupPath;
  Copies.FilelistPath = record.FilelistPath;
  Copies.LogoPath = record.LogoPath;
  Copies.LastMonthOnly = YesNoLetter(record.LastMonthOnly);
  Copies.BackupFildir = YesNoLetter(record.BackupFildir);
  Copies.Sorted = YesNoLetter(record.Sorted);
  Copies.IncludePrivate = YesNoLetter(record.IncludePrivate);
  Copies.PrivateOnly = YesNoLetter(record.PrivateOnly);
  Copies.ExtendedAscii = YesNoLetter(record.ExtendedAscii);
  Copies.UpdateFilelistEntries = YesNoLetter(record.UpdateFilelistEntries);
  Copies.DirOrder = record.DirOrder;
  Copies.Retries = record.Retries;
  Copies.RetryDelay = record.RetryDelay;
  Copies.DirExcluded = record.DirExcluded;
  Copies.ConfExcluded = record.ConfExcluded;
}

void StoreFormCopies() {
  // Starts from the current record instead of an empty one, so whatever the assignments below do
  // not set is written back unchanged.
  ConfigRecord record = ReadConfigRecord(Utility.WorkingRecord);
  record.MbbsConfigPath = Left_Part(Copies.MbbsConfigPath, kPathCapacity);
  record.BackupPath = Left_Part(Copies.BackupPath, kPathCapacity);
  record.FilelistPath = Left_Part(Copies.FilelistPath, kPathCapacity);
  record.LogoPath = Left_Part(Copies.LogoPath, kPathCapacity);
  record.LastMonthOnly = YesNoFlag(Copies.LastMonthOnly);
  record.BackupFildir = YesNoFlag(Copies.BackupFildir);
  record.Sorted = YesNoFlag(Copies.Sorted);
  record.IncludePrivate = YesNoFlag(Copies.IncludePrivate);
  record.PrivateOnly = YesNoFlag(Copies.PrivateOnly);
  record.ExtendedAscii = YesNoFlag(Copies.ExtendedAscii);
  record.UpdateFilelistEntries = YesNoFlag(Copies.UpdateFilelistEntries);
  record.DirOrder = Left_Part(Copies.DirOrder, 1);
  record.Retries = Copies.Retries;
  record.RetryDelay = Copies.RetryDelay;
  record.DirExcluded = Copies.DirExcluded;
  record.ConfExcluded = Copies.ConfExcluded;
  WriteConfigRecord(record, Utility.WorkingRecord);
}
