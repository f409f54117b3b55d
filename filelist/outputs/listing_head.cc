/*
 * Builds the text blocks around the directory sections as lists of lines and writes nothing
 * itself. The plain and the extended form come from the same small helpers, which keep the column
 * widths. Framed lines come to 79 characters: a frame character on each side of 77, or a nine-byte
 * edge on each side of 61. A summary is a head, a SummaryDirLine for each listed directory, then
 * SummaryEndLines; their columns agree because both go through SummaryBody.
 */
#include "filelist/outputs/listing_head.h"

#include "filelist/outputs/layout_chars.h"
#include "shared/version.h"

const char kProgramText[] = QZ_VESKA_PROGRAM_TEXT;
const char kCreditLine[] = "Filelist generator for MBBS file databases";
const char kClosingConsoleLine1[] = "Thank you for using " QZ_VESKA_PROGRAM_TEXT ".";
const char kClosingConsoleLine2[] = "Run QZ-CFG to change the settings.";

namespace {

using namespace Cp437;

// What two nine-byte narrow edges leave of a 79-character line.
constexpr unsigned kHeadWidth = 61;
constexpr unsigned kFrameWidth = 77;

Text TwoDigits(int n) { return Pad_String_Left(Long_To_Text(n), 2, '0'); }

Text Number(int64_t value, unsigned width) { return Format_Real(value, 1, width, 0); }
// For figures inside a sentence, where the leading blanks of a column would show as a gap.
Text Trimmed(int64_t value, unsigned width) { return Trim_String('L', ' ', Number(value, width)); }

// Day first: 5 March 1998, 09:07:03 gives "05/03/1998 at 09:07:03". The text ends in "by " because
// the program's name follows on the next line of the head.
Text CreationText(const LocalDateTime& now) {
  const Text date =
      TwoDigits(now.day) + "/" + TwoDigits(now.month) + "/" + Pad_String_Left(Long_To_Text(now.year), 4, '0');
  const Text time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
  return "Listing created on " + date + " at " + time + " by ";
}

Text ProgramAndCredit() { return Text(kProgramText) + ", " + kCreditLine; }

Text SummaryTitle(const Text& bbsName) { return Cut_255("Summary of directories at " + bbsName + ":"); }

Text HeadCentred(const Text& s) { return Centre_String(s, kHeadWidth, ' '); }
Text NarrowEdged(const Text& content61) { return kNarrowLeftEdge + content61 + kNarrowRightEdge; }

Text Centred77(const Text& s) { return Centre_String(s, kFrameWidth, ' '); }
// A plain line centred in the 77 columns after one blank, or the same
// between two vertical frame lines.
Text CentredLine(bool extended, const Text& s) { return extended ? Framed(Centred77(s)) : " " + Centred77(s); }
Text EmptyFramed() { return Framed(Text(kFrameWidth, ' ')); }

// Separator and closing rule of the summary: 77 of one character after a
// blank, or 75 between "│ " and " │".
Text SummaryRule(bool extended, char plain, char framed) {
  // 1 + 1 + 75 + 1 + 1 makes the same 79 characters as the other framed lines.
  if (extended) return Text(1, kVertical) + " " + Text(75, framed) + " " + Text(1, kVertical);
  return " " + Text(77, plain);
}

// The 73 characters after the leading three of a summary line.
Text SummaryBody(const Text& label, unsigned labelWidth, unsigned filesWidth, const Counters& c) {
  return Pad_String(label, labelWidth, ' ') + Number(c.Files, filesWidth) + Number(c.K, 15) + "K      " +
         Number(c.Downloads, 7);
}

// The body must be 73 characters for the right frame line to fall in column 79.
Text SummaryLine(bool extended, const Text& body73) {
  if (extended) return Text(1, kVertical) + "  " + body73 + "  " + Text(1, kVertical);
  return "   " + body73;
}

}  // namespace

// Lines are indented by 9 where the extended head has its left edge, so the 61-column texts start
// in the same column in both layouts.
std::vector<Text> PlainHeadLines(const Text& bbsName, const LocalDateTime& now) {
  return {
      Text(9, ' ') + HeadCentred(CreationText(now)),
      Text(9, ' ') + HeadCentred(ProgramAndCredit()),
      Text(11, ' ') + Replicate(57, '-'),
      "",
      Text(9, ' ') + HeadCentred(SummaryTitle(bbsName)),
      " " + Replicate(77, '-'),
      "   Directory Name:                        Files:          Size:         Dl's:",
      " " + Replicate(77, '-'),
  };
}

std::vector<Text> ExtendedHeadLines(const Text& bbsName, const LocalDateTime& now) {
  return {
      FrameRule(kDoubleTopLeft, kDouble, kDoubleTopRight),
      NarrowEdged(HeadCentred(CreationText(now))),
      NarrowEdged(HeadCentred(ProgramAndCredit())),
      NarrowEdged("  " + Text(57, kSingle) + "  "),
      NarrowEdged(Text(kHeadWidth, ' ')),
      NarrowEdged(HeadCentred(SummaryTitle(bbsName))),
      FrameRule(kDividerLeft, kSingle, kDividerRight),
      Framed("  Directory Name:                        Files:          Size:         Dl's: "),
      SummaryRule(true, '-', kSingle),
  };
}

Text SummaryDirLine(bool extended, const Text& dirName, const Counters& c) {
  return SummaryLine(extended, SummaryBody(dirName, 38, 6, c));
}

std::vector<Text> SummaryEndLines(bool extended, int listedDirs, const Counters& sums) {
  // The singular has two more blanks at its end, which makes both words equally long. Zero takes
  // the plural.
  const Text countText = Long_To_Text(listedDirs) + (listedDirs == 1 ? " directory  " : " directories");
  return {
      SummaryRule(extended, '-', kSingle),
      SummaryLine(extended, SummaryBody(countText, 31, 13, sums)),
      SummaryRule(extended, '=', kDouble),
  };
}

std::vector<Text> TotalsLines(bool extended, const Text& bbsName, int highestDir, const Counters& totals) {
  const Text title = Cut_255("TOTAL statistics for " + bbsName + ":");
  // As long as the title, so that it underlines it exactly once both are centred: a title of 30
  // characters gets a rule of 30.
  const Text rule = Replicate(title.size(), extended ? kDouble : '=');
  // An extended blank line still needs its two frame lines, or the box would have a gap; the plain
  // one is empty.
  const Text blankLine = extended ? EmptyFramed() : Text();
  return {
      blankLine,
      CentredLine(extended, title),
      CentredLine(extended, rule),
      CentredLine(extended, Trimmed(highestDir + 1, 7) + " directories"),
      CentredLine(extended, Trimmed(totals.K, 20) + "K in " + Trimmed(totals.Files, 7) + " files"),
      CentredLine(extended, Trimmed(totals.Downloads, 10) + " downloads"),
      blankLine,
      extended ? FrameRule(kDoubleBottomLeft, kDouble, kDoubleBottomRight) : " " + Replicate(77, '='),
      "",
  };
}

// Both forms carry the same heading and underlined name; the extended one puts them in a
// single-line box, with framed blank lines in place of the plain empty ones.
std::vector<Text> DetailBannerLines(bool extended, const Text& bbsName) {
  const Text heading = "Here comes a detailed list of files in this filelist from:";
  const Text name = Cut_255(bbsName);
  // Measured on the cut name, the text that is printed above it.
  const Text rule = Replicate(name.size(), extended ? kDouble : '=');
  if (!extended) {
    return {"", CentredLine(false, heading), "", CentredLine(false, name), CentredLine(false, rule), ""};
  }
  return {
      FrameRule(kSingleTopLeft, kSingle, kSingleTopRight),
      EmptyFramed(),
      CentredLine(true, heading),
      EmptyFramed(),
      CentredLine(true, name),
      CentredLine(true, rule),
      EmptyFramed(),
      FrameRule(kSingleBottomLeft, kSingle, kSingleBottomRight),
  };
}

// Four lines in both layouts: the rules above and below become the top and bottom of a box in the
// extended one.
std::vector<Text> ClosingBannerLines(bool extended) {
  const Text madeBy = Text("This filelist was made by ") + kProgramText;
  if (!extended) {
    return {" " + Replicate(77, '-'), CentredLine(false, madeBy), CentredLine(false, kCreditLine),
            " " + Replicate(77, '-')};
  }
  return {
      FrameRule(kSingleTopLeft, kSingle, kSingleTopRight),
      CentredLine(true, madeBy),
      CentredLine(true, kCreditLine),
      FrameRule(kSingleBottomLeft, kSingle, kSingleBottomRight),
  };
}
