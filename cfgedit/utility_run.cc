/*
 * Takes the utility through one run: services, memory blocks, display, configuration file,
 * painting and form, then clean-up and exit code. The steps share the global Utility.
 */
#include "cfgedit/utility_run.h"

#include "cfgedit/config_file.h"
#include "cfgedit/form_screen.h"
#include "cfgedit/pickers.h"
#include "cfgedit/settings_form.h"
#include "cfgedit/utility_state.h"
#include "shared/fileshare.h"
#include "shared/startup.h"
#include "textui/keys.h"
#include "textui/picklist.h"
#include "textui/screen.h"

namespace {

// The services the utility stands on, in the order they start.
void InitialiseServices() {
  DetectMultitasker();
  CheckSystem();
  Init_Screen();
  Init_Keyboard();
  Init_Pick_List();
}

}  // namespace

int RunUtility(int argc, char** argv, const UtilityDisplay& display) {
  InitialiseServices();
  ClearWholeScreen();
  AllocateUtilityBlocks();
  if (display.Open != nullptr) display.Open();
  // Set once Open has run, so that a stop before then does not find the Close of a display not yet
  // taken over.
  Utility.ReleaseDisplay = display.Close;
  Utility.Changed = false;
  Utility.SaveFailed = false;
  Utility.ConfigFileName = ConfigFileNameFromArgs(argc, argv);
  LoadConfigFile(Utility.ConfigFileName);
  ApplyPickerListSettings();
  PaintFormLabels();
  PaintHelpLines();
  PaintTitle();
  SetUpSettingsForm();
  RunSettingsForm();
  Restore_Video_State();
  FreeUtilityBlocks();
  ClearWholeScreen();
  // Still valid here, as FreeUtilityBlocks resets just the block pointers.
  return Utility.SaveFailed ? 1 : 0;
}
