// The last line of a run with --summary: its figures for scripts.
#pragma once
#include <string>

struct RunState;

// "qz-veska: files=N directories=N kbytes=N downloads=N bytes=N seconds=S.SS":
// the files, K and downloads of the file lines the FILELIST lists, the
// sections written, the FILELIST's size and the time since the start.
std::string RunSummaryLine(const RunState& run, uint64_t nowMs);
// Shown on the console, also in quiet mode.
void WriteRunSummary(const RunState& run);
