// The FILELIST as an output row: created where the configuration says
// (the run stops when it cannot be), its head, a header block and a file
// line per record in each section (CR LF after each line), its tail.
// Its render functions are those of the UTF-8 text and, filtered, of the
// new-files list too.
#pragma once
#include <cstddef>

#include "filelist/outputs/output_row.h"

void RenderFilelistBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out);
void RenderFilelistRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out);
