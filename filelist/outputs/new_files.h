// The new-files list: a second FILELIST of the same layout and settings
// holding only the files dated within the last N days (the last-month rule
// with an N-day cut-off, board/file_dates.h). An output row
// (kNewFilesOutput) made of the FILELIST's renderers.
#pragma once
#include <cstddef>

#include "filelist/outputs/output_row.h"

// Its render functions: the section's header with the new files' figures,
// and the file lines of the new files only (the ZIP archive's member is
// made with them too).
void RenderNewFilesBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out);
void RenderNewFilesRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out);
