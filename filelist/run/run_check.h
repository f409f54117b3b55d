// qz-veska --check: every file of the run looked at as the run would open
// it, read-only, and nothing written.
#pragma once

struct RunState;
struct OutputContext;

// Called once the configuration file, MBBS's configuration file and FILFAT
// are read and validated. Opens FILDIR as the directory loop does, the
// LOGO-file as its read does, checks every output asked for (the FILELIST
// first) and shows where the backup and the update would go. Returns 0 when a run could start, 1 when it would stop
// (the console line and the cause as a run would give them).
int CheckRun(RunState& run, const OutputContext& outputs);
