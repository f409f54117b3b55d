// The optional copy of FILDIR to the backup file before the FILELIST is built.
#pragma once
#include "shared/text.h"

// Console: an empty line, "Copying: <source> to <target>", an empty line,
// then one line with the result. A FILDIR that is not a whole number of
// records does not replace a backup that exists ("Backup kept: ...", also on
// standard error). The run goes on whatever the result.
void CopyFildirBackup(const Text& source, const Text& target);
