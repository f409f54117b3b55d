// Code page 437 characters and shaded edges of the extended layout.
#pragma once
#include "shared/text.h"

namespace Cp437 {
constexpr char kLightShade = '\xB0', kMediumShade = '\xB1', kDarkShade = '\xB2', kFullBlock = '\xDB';
constexpr char kVertical = '\xB3', kSingle = '\xC4', kDouble = '\xCD';
constexpr char kDoubleTopLeft = '\xD5', kDoubleTopRight = '\xB8';
constexpr char kDoubleBottomLeft = '\xD4', kDoubleBottomRight = '\xBE';
constexpr char kDividerLeft = '\xC3', kDividerRight = '\xB4';
constexpr char kSingleTopLeft = '\xDA', kSingleTopRight = '\xBF';
constexpr char kSingleBottomLeft = '\xC0', kSingleBottomRight = '\xD9';
}  // namespace Cp437

// "│░░░▒▒▒▓▓▓███" and its mirror, 13 bytes each.
extern const char kWideLeftEdge[];
extern const char kWideRightEdge[];
// "│░░▒▒▓▓██" and its mirror, 9 bytes each.
extern const char kNarrowLeftEdge[];
extern const char kNarrowRightEdge[];

// left, count x fill, right: the frame lines of the extended layout.
Text FrameRule(char left, char fill, char right, unsigned count = 77);
// A vertical frame line, content, a vertical frame line.
Text Framed(const Text& content77);
