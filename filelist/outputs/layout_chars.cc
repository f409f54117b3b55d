/*
 * Holds the shaded edges as code page 437 bytes and puts frame characters around lines.
 */
#include "filelist/outputs/layout_chars.h"

const char kWideLeftEdge[] = "\xB3\xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xDB\xDB";
const char kWideRightEdge[] = "\xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0\xB3";
const char kNarrowLeftEdge[] = "\xB3\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB";
const char kNarrowRightEdge[] = "\xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0\xB3";

Text FrameRule(char left, char fill, char right, unsigned count) {
  return Text(1, left) + Text(count, fill) + Text(1, right);
}

// The content must already be 77 characters; it is neither padded nor cut here.
Text Framed(const Text& content77) { return Text(1, Cp437::kVertical) + content77 + Text(1, Cp437::kVertical); }
