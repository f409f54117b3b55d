// qz-cfg's start on a configuration file from the fuzzer: the file loaded
// (converted when it is 555 bytes long), the form painted and set up on the
// screen memory, no terminal; the run ends when the form waits for its first
// key. A 555-byte file must be 739 bytes long afterwards.
#include <sys/stat.h>

#include <string>

#include "cfgedit/utility_run.h"
#include "cfgedit/utility_state.h"
#include "fuzz_support.h"
#include "shared/config_record.h"
#include "shared/program_exit.h"
#include "textui/form_engine.h"
#include "textui/keys.h"
#include "textui/picklist.h"
#include "textui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietRunEnvironment();
  ResetUtilityState();
  Reset_Text_Mode_For_Tests();
  Reset_Form_Engine();
  Init_Pick_List();
  WriteFuzzFile("VESKA.CFG", data, size);

  std::string arg0 = "qz-cfg", arg1 = "C:\\VESKA.CFG";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  int code = -1;
  try {
    code = RunUtility(2, argv, UtilityDisplay{});
  } catch (const ProgramExit& stop) {
    code = stop.code;
  } catch (const IoError& error) {
    code = error.code;
  } catch (const KeyScriptExhausted&) {
    code = 0;  // the form is up and waits for a key
  }
  FuzzCheck(code == 0, "the utility stopped on a file it could read");
  struct stat st {};
  FuzzCheck(stat(FuzzPath("VESKA.CFG").c_str(), &st) == 0, "the configuration file is gone");
  if (size == kOldConfigRecordSize)
    FuzzCheck(st.st_size == kConfigRecordSize, "a 555-byte file not converted");
  else
    FuzzCheck(static_cast<size_t>(st.st_size) == size, "the file changed size");
  return 0;
}
