// qz-cfg: the full-screen editor of qz-veska's configuration file.
#include "cfgedit/utility_run.h"
#include "shared/drive_map.h"
#include "shared/program_exit.h"
#include "shared/program_info.h"
#include "textui/terminal.h"

namespace {

// Gives the terminal back on every way out of the body, before RunProgram
// reports an error on standard error.
struct TerminalGuard {
  ~TerminalGuard() { Terminal_Close(); }
};

void OpenTerminal() { Terminal_Open("qz-cfg"); }
void CloseTerminal() { Terminal_Close(); }

int QzCfgMain(int argc, char** argv) {
  // ---- Command-line options (before anything else) ----
  if (HandleInfoArguments(argc, argv, QzCfgInfo)) return 0;

  // ---- The drive mapping file, before the screen is taken ----
  LoadDriveMap();

  // ---- The utility ----
  TerminalGuard guard;
  return RunUtility(argc, argv, UtilityDisplay{OpenTerminal, CloseTerminal});
}

}  // namespace

int main(int argc, char** argv) { return RunProgram("qz-cfg", QzCfgMain, argc, argv); }
