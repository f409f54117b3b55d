// qz-cfg: the full-screen editor of qz-veska's configuration file.
#include <cstdio>
#include <string>
#include <vector>

#include "cfgedit/cfg_options.h"
#include "cfgedit/config_file.h"
#include "cfgedit/script_run.h"
#include "cfgedit/utility_run.h"
#include "shared/cause_line.h"
#include "shared/codepage.h"
#include "shared/command_line.h"
#include "shared/drive_map.h"
#include "shared/fileshare.h"
#include "shared/program_exit.h"
#include "shared/startup.h"
#include "shared/version.h"
#include "textui/terminal.h"

namespace {

// Gives the terminal back on every way out of the body, before RunProgram
// reports an error on standard error.
struct TerminalGuard {
  ~TerminalGuard() {
    Terminal_Close();
    HoldCauseLines(false);
  }
};

// Cause lines wait while the screen is up, and follow once it is given back.
void OpenTerminal() {
  Terminal_Open("qz-cfg");
  HoldCauseLines(true);
}
void CloseTerminal() {
  Terminal_Close();
  HoldCauseLines(false);
}

int PrintInfo(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

int QzCfgMain(int argc, char** argv) {
  // ---- Command-line options (before anything else) ----
  CfgOptions options;
  if (const std::string error = ParseCfgCommandLine(argc, argv, options); !error.empty()) {
    std::fputs(UsageErrorText("qz-cfg", error).c_str(), stderr);
    return kCfgUsageErrorExit;
  }
  if (options.help) return PrintInfo(CfgHelpText());
  if (options.version) return PrintInfo(QZ_CFG_PROGRAM_TEXT "\n");
  // The screen, the keys and the settings as text speak code page 865
  // unless told otherwise.
  if (std::string error; !SelectCodePage(CodePage::k865, options.codepage, "qz-cfg", error)) {
    std::fputs(UsageErrorText("qz-cfg", error).c_str(), stderr);
    return kCfgUsageErrorExit;
  }

  // The configuration file operand, as the utility has always taken argv[1].
  std::vector<char*> args = {argv[0]};
  if (options.configGiven) args.push_back(options.configArgument.data());
  args.push_back(nullptr);
  const int count = static_cast<int>(args.size()) - 1;

  // ---- The drive mapping file, before anything is read or the screen taken ----
  LoadDriveMap();

  // ---- Without the screen ----
  if (options.show || !options.sets.empty()) {
    DetectMultitasker();
    CheckSystem();
    const std::string name = ConfigFileNameFromArgs(count, args.data());
    int code = 0;
    if (!options.sets.empty()) code = SetSettings(options.sets, name);
    if (code == 0 && options.show) code = ShowSettings(name);
    return code;
  }

  // ---- The utility ----
  TerminalGuard guard;
  return RunUtility(count, args.data(), UtilityDisplay{OpenTerminal, CloseTerminal});
}

}  // namespace

int main(int argc, char** argv) { return RunProgram("qz-cfg", QzCfgMain, argc, argv); }
