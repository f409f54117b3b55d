// Copies the sysop's LOGO-file to the top of the FILELIST.
#pragma once
#include <cstdint>

#include "shared/fileshare.h"
#include "shared/text.h"

// Copies the text file at path (a DOS name) line by line into filelist:
// each line cut to 80 characters, a CR before the line end dropped, the
// first Ctrl-Z ends the file; an empty file gives one empty line. Then one
// empty line. A missing or unopenable file is reported on the console and
// only the empty line is written.
void CopyLogoFile(const Text& path, SharedFile& filelist, uint16_t retries, uint16_t retryDelay);
