// Reading MBBS's configuration file on demand, for the pickers.
#pragma once
#include <string>

// Reads the first 19934 bytes of path into the MbbsConfig block and refreshes
// the name and order tables; the opened flag tells whether the file could be
// opened. Problems are shown in message boxes: a file that cannot be opened
// (nothing else changes), one that is short or unreadable (what was read is
// used). An MBBS configuration of another version than 2451 clears the
// screen first, with the version warning where the console would write it.
void ReadMbbsConfigFile(const std::string& path);
