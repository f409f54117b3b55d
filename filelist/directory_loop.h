// The directory loop: every directory in the chosen order, its FILFAT
// range and its extension chain, each accepted record handed to the file
// line writer (or to the sorted list).
#pragma once

struct RunState;

// FILDIR must be open in run.Fildir (256-byte records).
void RunDirectoryLoop(RunState& run);
