/*
 * Runs the two exclusion lists on top of the form. OpenPicker saves the screen, rereads the MBBS
 * configuration named in the form and, if it opened, lets RunPicker copy names and marks into the
 * shared pick list. ^Z copies the marks back into the form's copies; the file itself changes only
 * when the form is saved. ApplyPickerListSettings must have run before either list is opened.
 */
#include "cfgedit/pickers.h"

#include <algorithm>

#include "cfgedit/form_copies.h"
#include "cfgedit/mbbs_reader.h"
#include "cfgedit/utility_state.h"
#include "textui/picklist.h"
#include "textui/screen.h"

std::array<std::string, 256> PickerNames;

const std::array<const char*, 3> kDirPickerHeader{
    "  <Space> or <Enter> toggles dirs   ",
    " ^Z-Keep changes   ^Q-Abort changes ",
    "       *  -> Dir is excluded        ",
};
const std::array<const char*, 3> kConfPickerHeader{
    "  <Space> or <Enter> toggles confs  ",
    " ^Z-Keep changes   ^Q-Abort changes ",
    "       * -> Conf is excluded        ",
};

namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr uint16_t kNameLength = 30;

// What differs between the two pickers.
struct PickerKind {
  // The header is held by reference and the arrays by pointer, so all of them must outlive the
  // picker.
  const std::array<const char*, 3>& header;
  uint8_t* exclusions;       // the form's exclusion copy
  size_t tableSize;          // 256 directories or 226 conferences
  const std::string* names;  // DirNames or ConfNames
  uint16_t (*highest)(const MbbsConfig&);
};

void PrepareScreen(const std::array<const char*, 3>& header) {
  Set_Cursor_Position(25, 80);  // off the screen: the cursor is hidden
  // These rows carry the title, the credit line, the file name and the F10 hint.
  for (uint8_t row : {1, 2, 20, 22}) Clear_Line(row, 0, 0);
  for (uint8_t i = 0; i < header.size(); ++i) Write_At(20, static_cast<uint8_t>(2 + i), 15, 4, header[i]);
}

void RunPicker(const PickerKind& kind) {
  for (size_t i = 0; i < kind.tableSize; ++i) {
    PickerNames[i] = kind.names[i];
    // Marks count from 1 while exclusions count from 0: directory 0 uses mark 1.
    PickList.PickMarks[i + 1] = kind.exclusions[i];
  }
  PrepareScreen(kind.header);
  // Entry 0 counts too, so a highest number of 41 gives 42 entries. The cap keeps a larger number
  // from the file, such as 300, within the 256 or 226 names copied above.
  const size_t entries = std::min<size_t>(kind.highest(*Utility.Mbbs) + 1u, kind.tableSize);
  Run_Pick_List(PickerNames.data(), kNameLength, static_cast<int16_t>(entries));
  if (PickList.PickLastKey == kCtrlZ) {
    // Copies the whole table, including entries past the end of the list, whose marks were loaded
    // above. With any other exit key the marks are dropped, since the next picker loads them
    // afresh.
    for (size_t i = 0; i < kind.tableSize; ++i) kind.exclusions[i] = PickList.PickMarks[i + 1];
    Utility.Changed = true;
  }
}

void OpenPicker(const PickerKind& kind) {
  Save_Screen(1);
  ReadMbbsConfigFile(Copies.MbbsConfigPath);
  // A short or unreadable file still counts as opened, so the picker then shows what could be
  // read.
  if (Utility.Opened) RunPicker(kind);
  Restore_Screen(1);
}

}  // namespace

void ApplyPickerListSettings() {
  PickList.PickColumn = 20;
  PickList.PickRow = 5;
  PickList.PickRows = 17;
  PickList.PickWidth = 30;
  PickList.PickEscAllowed = true;
  PickList.PickFrameStyle = 2;
  PickList.PickFrameFg = 15;
  PickList.PickFrameBg = 1;
  PickList.PickNormalFg = 15;
  PickList.PickNormalBg = 4;
  PickList.PickCurrentFg = 14;
  PickList.PickCurrentBg = 0;
  PickList.PickToggleAllowed = true;
  // 17 and 26 are ^Q and ^Z, 13 and 32 are Enter and Space; the picker headers name the same keys.
  PickList.PickExitKeys = Pick_Key_Set({17, 26});
  PickList.PickToggleKeys = Pick_Key_Set({13, 32});
}

void OpenDirPicker() {
  // Only the address of the names is taken here. The table is filled later, inside OpenPicker, so
  // it must already be allocated and must not be replaced in between.
  OpenPicker({kDirPickerHeader, Copies.DirExcluded.data(), kDirCount, Utility.DirNameTable->data(), MbbsHighestDir});
}

void OpenConfPicker() {
  OpenPicker(
      {kConfPickerHeader, Copies.ConfExcluded.data(), kConfCount, Utility.ConfNameTable->data(), MbbsHighestConf});
}
