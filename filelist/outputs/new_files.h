// The new-files list's render functions (new_files.cc, the row
// kNewFilesOutput): the section's header with the new files' figures, and
// the file lines of the new files only. The ZIP archive's member of the
// list is made with them too.
#pragma once
#include <cstddef>

#include "filelist/outputs/output_row.h"

void RenderNewFilesBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out);
void RenderNewFilesRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out);
