// qz-veska: writes the FILELIST of an MBBS board.
#include <signal.h>

#include "filelist/run.h"
#include "shared/program_exit.h"

int main(int argc, char** argv) {
  // A console that goes away (its pipe closed) is a failed write like any
  // other, not a signal that ends the run before it can clear up.
  signal(SIGPIPE, SIG_IGN);
  return RunProgram("qz-veska", QzVeskaMain, argc, argv);
}
