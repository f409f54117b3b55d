/*
 * Builds a directory section's header block from its name and counters, in a plain and an extended
 * layout. Both centre the title, size and download texts in the same 53 columns and differ only in
 * what surrounds them: 13 blanks on the left, or a frame edge on both sides. Nothing is written
 * here; the lines are returned without line ends.
 */
#include "filelist/outputs/dir_header.h"

#include "filelist/outputs/layout_chars.h"

namespace {

// Formatted to the given width, then stripped of the blanks that pad it on the left, so the figure
// can stand inside a sentence.
Text Trimmed(int64_t value, unsigned width) { return Trim_String('L', ' ', Format_Real(value, 1, width, 0)); }

Text DirectoryTitle(const Text& dirName) { return Centre_String(Cut_255("Directory: " + dirName), 53, ' '); }

// "1,234K in 56 files"
Text SizeAndFiles(const Counters& stats) {
  return Centre_String(Trimmed(stats.K, 20) + "K in " + Trimmed(stats.Files, 7) + " files", 53, ' ');
}

// "789 downloads"
Text DownloadCount(const Counters& stats) {
  return Centre_String(Trimmed(stats.Downloads, 10) + " downloads", 53, ' ');
}

// The content must be exactly 53 bytes, or the right edge moves out of line with the frame.
Text WideEdged(const Text& content53) { return kWideLeftEdge + content53 + kWideRightEdge; }

}  // namespace

std::vector<Text> PlainDirHeaderLines(const Text& dirName, const Counters& stats) {
  const Text indent(13, ' ');
  return {
      "",
      "",
      indent + DirectoryTitle(dirName),
      Text(15, ' ') + Replicate(49, '-'),
      indent + SizeAndFiles(stats),
      indent + DownloadCount(stats),
      " " + Replicate(78, '-'),
      "   Filename        Date      Size Dl's File Description",
      " " + Replicate(78, '='),
  };
}

std::vector<Text> ExtendedDirHeaderLines(const Text& dirName, const Counters& stats) {
  using namespace Cp437;
  return {
      "",
      "",
      FrameRule(kDoubleTopLeft, kDouble, kDoubleTopRight),
      WideEdged(DirectoryTitle(dirName)),
      WideEdged("  " + Text(49, kSingle) + "  "),
      WideEdged(SizeAndFiles(stats)),
      WideEdged(DownloadCount(stats)),
      FrameRule(kDividerLeft, kSingle, kDividerRight),
      Framed("  Filename        Date      Size Dl's File Description                       "),
      FrameRule(kDoubleBottomLeft, kDouble, kDoubleBottomRight),
  };
}
