// qz-veska: writes the FILELIST of an MBBS board.
#include "filelist/run.h"
#include "shared/program_exit.h"

int main(int argc, char** argv) { return RunProgram("qz-veska", QzVeskaMain, argc, argv); }
