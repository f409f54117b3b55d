// The FILELIST's text around its sections, as lines without line ends:
// the head (LOGO block, head with the creation time, summary of the given
// directories, totals, detail banner), a section's header block and the
// tail. The FILELIST, its UTF-8 text and the new-files list are built
// from these.
#pragma once
#include <vector>

#include "filelist/outputs/rendition.h"
#include "shared/text.h"

// Everything before the first section, the summary listing `summary`.
std::vector<Text> FilelistHeadLines(const RunFacts& facts, const std::vector<ListedDir>& summary);
// The section's header block in the layout.
std::vector<Text> SectionHeaderLines(bool extended, const Text& dirName, const Counters& stats);
// Two empty lines and the closing banner.
std::vector<Text> FilelistTailLines(bool extended);
// The lines, CR LF after each, appended to out.
void AppendCrLfLines(Text& out, const std::vector<Text>& lines);
