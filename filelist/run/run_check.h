// qz-veska --check: every file of the run looked at as the run would open
// it, read-only, and nothing written.
#pragma once

struct RunState;

// Called once the configuration file, MBBS's configuration file and FILFAT
// are read and validated. Opens FILDIR as the directory loop does, the
// LOGO-file as its copy does, and shows where the FILELIST, the backup and
// the update would go. Returns 0 when a run could start, 1 when it would stop
// (the console line and the cause as a run would give them).
int CheckRun(RunState& run);
