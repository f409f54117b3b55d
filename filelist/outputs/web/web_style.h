// The one style sheet of every page, inline in each: light and dark themes
// after the reader's setting, a sticky table head, and below about 600 px
// the file tables restyled so that each file is a compact block (name,
// date, size and downloads on a line, the description under it) and
// nothing but the LOGO's own block scrolls sideways.
#pragma once

extern const char kWebStyle[];
