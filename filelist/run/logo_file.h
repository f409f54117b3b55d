// Reads the sysop's LOGO-file, once, for the top of every output's head.
#pragma once
#include <cstdint>
#include <vector>

#include "shared/text.h"

// The LOGO block at the top of the FILELIST, from the text file at path (a
// DOS name): its lines, each cut to 80 characters, a CR before the line end
// dropped, the first Ctrl-Z ends the file (an empty file gives one empty
// line); then one empty line. A missing file gives no block, one that
// cannot be opened or read only the lines before the failure and the empty
// line; both are reported on the console.
std::vector<Text> ReadLogoBlock(const Text& path, uint16_t retries, uint16_t retryDelay);
