// The optional copy of FILDIR to the backup file before the FILELIST is built.
#pragma once
#include "shared/text.h"

// Console: an empty line, "Copying: <source> to <target>", an empty line,
// then one line with the result. The run goes on whatever the result.
void CopyFildirBackup(const Text& source, const Text& target);
