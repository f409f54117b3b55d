// The FILELIST blocks around the directory sections: head, summary of
// directories, totals, detail banner and closing banner, in the plain and
// the extended layout. Pure functions returning the lines (without CR LF).
#pragma once
#include <vector>

#include "filelist/board/counters.h"
#include "shared/clock.h"
#include "shared/text.h"

extern const char kProgramText[];          // "QZ-VESKA v" and the version
extern const char kCreditLine[];           // 42 characters, follows the program text
extern const char kClosingConsoleLine1[];  // the two lines that end the console output
extern const char kClosingConsoleLine2[];

// Plain head H1-H8 (creation time, program, summary title, column head).
std::vector<Text> PlainHeadLines(const Text& bbsName, const LocalDateTime& now);
// Extended head E1-E9.
std::vector<Text> ExtendedHeadLines(const Text& bbsName, const LocalDateTime& now);

// One summary line of a listed directory.
Text SummaryDirLine(bool extended, const Text& dirName, const Counters& c);
// Separator, sums over the listed directories and the closing rule.
std::vector<Text> SummaryEndLines(bool extended, int listedDirs, const Counters& sums);
// The nine lines of the totals block; highestDir is at most 255.
std::vector<Text> TotalsLines(bool extended, const Text& bbsName, int highestDir, const Counters& totals);

// The banner before the directory sections (6 plain lines, 8 extended).
std::vector<Text> DetailBannerLines(bool extended, const Text& bbsName);
// The banner at the end of the FILELIST (4 lines).
std::vector<Text> ClosingBannerLines(bool extended);
