// The FILELIST around the directory sections: the head lines before the
// statistics pass, the summary of directories and the totals after it, the
// banners. These only write; the pass and the loop run in between.
#pragma once
#include <vector>

#include "filelist/board/statistics_pass.h"
#include "shared/text.h"

struct RunState;

void WriteFilelistLines(RunState& run, const std::vector<Text>& lines);
// The head with the creation time (now).
void WriteHead(RunState& run, bool extended);
// One line per listed directory in the visiting order, their sums, then
// the totals of the file database.
void WriteSummaryAndTotals(RunState& run, bool extended, const PassResult& pass);
