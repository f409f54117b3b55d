// The header block of a directory section, plain and extended layout.
// These only build the lines; the caller writes the console progress "."
// first and then each line to the FILELIST followed by CR LF.
#pragma once
#include <vector>

#include "filelist/board/counters.h"
#include "shared/text.h"

// Nine lines: two empty ones, the directory name, a rule, size and file
// count, downloads, and the column head between rules.
std::vector<Text> PlainDirHeaderLines(const Text& dirName, const Counters& stats);

// Ten lines: two empty ones and a framed block with shaded edges, every
// framed line 79 bytes of code page 437.
std::vector<Text> ExtendedDirHeaderLines(const Text& dirName, const Counters& stats);
