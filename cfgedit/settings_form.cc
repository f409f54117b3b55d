/*
 * Defines the fourteen-field form and reacts to its keys. SetUpSettingsForm fills Copies, ties
 * each field to one of its members and registers the three hooks; RunSettingsForm then hands
 * control to the form engine, which calls the hooks while the user edits. Utility.Changed carries
 * the outcome: editing keys and a picker's ^Z set it, an abort clears it, and only when it is set
 * does RunSettingsForm store the copies and save.
 */
#include "cfgedit/settings_form.h"

#include "cfgedit/config_file.h"
#include "cfgedit/form_copies.h"
#include "cfgedit/message_box.h"
#include "cfgedit/pickers.h"
#include "cfgedit/utility_state.h"
#include "textui/form_engine.h"
#include "textui/keys.h"
#include "textui/screen.h"

// Entry i belongs to field id i + 1, so the order here must match the ids below and the cases in
// StringFieldCopy. Each entry is row, input column, label.
const std::array<FormFieldLayout, kFormFieldCount> kFormFields{{
    {4, 33, "PathName to MBBS-Configfile   :"},
    {5, 33, "PathName to backup of FILDIR  :"},
    {6, 33, "PathName to your FILELIST     :"},
    {7, 33, "PathName to your LOGO-file    :"},
    {8, 33, "Include only last months files:"},
    {9, 33, "Backup FILDIR at startup (Y/N):"},
    {10, 33, "Sorted FILELIST          (Y/N):"},
    {11, 33, "Include private files    (Y/N):"},
    {12, 33, "Inc. private files ONLY  (Y/N):"},
    {13, 33, "Ext. ASCII in filelist   (Y/N):"},
    {14, 61, "Update Filesize & Date/Time of FILELIST.* in FILDIR  (Y/N):"},
    {15, 61, "Present file-directories in fysical or logical order (F/L):"},
    {17, 61, "FILESHARING -> Number of retries before aborting QZ-VESKA  :"},
    {18, 61, "FILESHARING -> Delay between retries (in milliseconds)    :"},
}};

namespace {

constexpr uint8_t kMbbsPathField = 1, kLogoPathField = 4, kYesNoFirst = 5, kOrderField = 12;
constexpr uint8_t kRetriesField = 13, kDelayField = 14;
// From column 33 the visible part of a path ends at column 78. The path itself may hold 60
// characters, more than fit at once.
constexpr unsigned kPathPositions = 46;

constexpr uint8_t kCtrlE = 5, kBackspace = 8, kCtrlQ = 17, kCtrlY = 25, kCtrlZ = 26, kEsc = 27;

// The string copy that field id edits (fields 1 to 12), with its capacity.
struct StringBinding {
  std::string* variable;
  unsigned capacity;
};

StringBinding StringFieldCopy(uint8_t id) {
  switch (id) {
    case 1: return {&Copies.MbbsConfigPath, kPathCapacity};
    case 2: return {&Copies.BackupPath, kPathCapacity};
    case 3: return {&Copies.FilelistPath, kPathCapacity};
    case 4: return {&Copies.LogoPath, kPathCapacity};
    case 5: return {&Copies.LastMonthOnly, 1};
    case 6: return {&Copies.BackupFildir, 1};
    case 7: return {&Copies.Sorted, 1};
    case 8: return {&Copies.IncludePrivate, 1};
    case 9: return {&Copies.PrivateOnly, 1};
    case 10: return {&Copies.ExtendedAscii, 1};
    case 11: return {&Copies.UpdateFilelistEntries, 1};
    // Meant for field 12, but any id outside 1 to 11 lands here too; the two number fields must
    // not be passed in.
    default: return {&Copies.DirOrder, 1};
  }
}

// Every field's neighbours before are the field before it, those after the
// field after it; the fourteen fields form one ring.
void AddFieldWithLinks(uint8_t id) {
  // Field 1 has 14 before it and 2 after it; field 14 has 13 before it and 1 after it.
  const uint8_t before = id == 1 ? kFormFieldCount : id - 1;
  const uint8_t after = id == kFormFieldCount ? 1 : id + 1;
  const FormFieldLayout& layout = kFormFields[id - 1];
  Add_Field(id, before, after, before, after, layout.column, layout.row);
}

void WarnWhenMissing(const std::string& path) {
  // The added text is 19 characters. A path of 10 gives a box over columns 20 to 52 with the text
  // on 22 to 50, leaving a blank column at each side.
  if (!File_Exists(path))
    ShowMessageBox(20, static_cast<int>(path.size()) + 42, path + " NOT found on disk!", 1000, true);
}

bool IsEditingKey(uint8_t key) {
  // Judges the key, not its effect: typing the same letter again also counts as a change. ^Z is
  // included so that it saves even an untouched form.
  return key == kCtrlE || key == kBackspace || key == kCtrlY || key == kCtrlZ || (key >= 32 && key <= 122) ||
         key == Key_Del;
}

// Esc, ^Q and the right mouse button end the form without saving. A typed
// letter with the mouse button's code (a-umlaut) is a character.
bool IsAbortKey(uint8_t key) { return key == kCtrlQ || key == kEsc || (key == Key_Mouse_Right_Button && Extended_Key); }

}  // namespace

void SetUpSettingsForm() {
  // Must come before the fields are defined, since they are given the variables filled here.
  LoadFormCopies();
  Create_Fields(kFormFieldCount);
  Set_Default_Options(kOptAllowEmpty | kOptEraseOnFirstKey);
  Set_Esc_Exit(true);
  Set_Beep(false);
  Set_Key_Hook(FormKeyHandler);
  Set_Leave_Hook(FormLeaveCheck);
  Set_Insert_Hook(InsertIndicator);
  Set_Field_Colors(15, 5, 7, 0, 7, 1);
  // Fields 1 to 12 edit strings; the first four get a picture of 46 positions, the others a single
  // one. The two number fields follow separately because they are tied to 16-bit variables.
  for (uint8_t id = 1; id <= kOrderField; ++id) {
    AddFieldWithLinks(id);
    const StringBinding copy = StringFieldCopy(id);
    const std::string picture(id < kYesNoFirst ? kPathPositions : 1, '!');
    Set_String_Field(id, *copy.variable, copy.capacity, picture);
  }
  AddFieldWithLinks(kRetriesField);
  Set_Word_Field(kRetriesField, Copies.Retries, "", 0, 0);
  Set_Field_Options(kRetriesField, kOptRightJustify, Open_Set(), Open_Set());
  AddFieldWithLinks(kDelayField);
  Set_Word_Field(kDelayField, Copies.RetryDelay, "", 0, 0);
  Set_Field_Options(kDelayField, kOptRightJustify, Open_Set(), Open_Set());
}

void RunSettingsForm() {
  Process_Fields(1);
  // The flag can also be set by a picker's ^Z, so an exclusion change is saved even when no field
  // was edited. The result of the save is not needed here: SaveConfigFile shows the failure and
  // records it in Utility.SaveFailed.
  if (Utility.Changed) {
    StoreFormCopies();
    SaveConfigFile();
  }
}

void FormKeyHandler(uint8_t& key, uint8_t& /*field*/, uint8_t& action) {
  // Tested first, so an abort key can never count as an edit. All abort keys are turned into Esc,
  // the one key the engine is told to end on.
  if (IsAbortKey(key)) {
    action = kActionReloadAll;  // drops the edit in progress
    key = kEsc;                 // Esc ends the form (Set_Esc_Exit is on)
    // Cancels every earlier change as well, including marks kept in a picker: they remain in
    // Copies but are never stored in the record.
    Utility.Changed = false;
  } else if (IsEditingKey(key)) {
    Utility.Changed = true;
  } else if (key == Key_F10) {
    // F10 and F9 alone do not mark a change; the picker does so itself when it is left with ^Z.
    OpenDirPicker();
  } else if (key == Key_F9) {
    OpenConfPicker();
  }
}

void FormLeaveCheck(uint8_t& field, uint8_t& action) {
  if (field == kMbbsPathField) {
    // A missing file only brings up a warning. Neither field nor action is altered, so the path is
    // kept.
    WarnWhenMissing(Copies.MbbsConfigPath);
  } else if (field == kLogoPathField) {
    WarnWhenMissing(Copies.LogoPath);
  } else if (field == kOrderField && Copies.DirOrder != "F" && Copies.DirOrder != "L") {
    ShowMessageBox(50, 71, "'L' or 'F' please!", 1000, true);
    // Any other content, including an empty field, is replaced by L. The engine is then asked to
    // reload the field, because its variable was changed from outside.
    Copies.DirOrder.assign(1, 'L');
    action = kActionReloadField;
    field = kOrderField - 1;
  }
}

void InsertIndicator(bool insertOn) {
  if (insertOn) {
    Write_At(76, 24, 4, 7, "Ins");
    Insert_Cursor();
  } else {
    // Three blanks wipe out the word, and the cursor changes along with it, so both show the same
    // mode.
    Write_At(76, 24, 1, 7, "   ");
    Normal_Cursor();
  }
}
