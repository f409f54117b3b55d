// The FILELIST line of one FILDIR record, the same in both layouts.
#pragma once
#include <cstdint>

#include "filelist/board/listed_record.h"
#include "shared/fildir_record.h"
#include "shared/text.h"

// The line as written (without CR LF), appended to out: a blank, the
// two-character mark ("I" for a file with a mark word other than FFFF, "*"
// for a file outside the public conference), name, date, size in K,
// downloads and description. At most 80 characters.
void AppendFileLine(const ListedRecord& record, uint16_t publicConf, Text& out);
