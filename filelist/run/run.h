// The whole QZ-VESKA run, from the banner to "All done!".
#pragma once
#include <functional>

// argv[1], when present, names the configuration file. Returns the exit
// code of a completed run; orderly stops and I/O errors leave through
// ProgramExit and IoError (program_exit.h), which RunProgram turns into
// exit codes.
int QzVeskaMain(int argc, char** argv);

// Seam: called after the statistics pass, before the directory loop opens
// FILDIR, so that tests can change FILDIR in between. Empty for none.
void SetBetweenPassAndLoopForTests(std::function<void()> hook);
