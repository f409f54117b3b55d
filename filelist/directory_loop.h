// The directory loop: every directory in the chosen order, its FILFAT
// range and its extension chain, each accepted record handed to the file
// line writer (or to the sorted list).
#pragma once

struct RunState;

// Opens DataPath + "FILDIR" into run.Fildir (256-byte records, shared read,
// the configured retries). When it cannot be opened the run stops with the
// busy-FILDIR lines and exit code 1.
void OpenFildirForLoop(RunState& run);

// FILDIR must be open in run.Fildir.
void RunDirectoryLoop(RunState& run);
