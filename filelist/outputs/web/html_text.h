// Board texts and figures as HTML text: the board's bytes converted with
// the run's code page and escaped, so that nothing from the board ever
// becomes markup; sizes in human units.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The bytes as HTML text (also fit for a quoted attribute value): & < > " '
// escaped, control bytes shown as the glyphs the PC screen gives them.
void AppendHtmlText(std::string& out, std::string_view boardBytes);
std::string HtmlText(std::string_view boardBytes);

// 512 B, 1.0 KiB, 2.2 MiB, 1.5 GiB: bytes below 1024 as they are, larger
// sizes with one decimal in the largest unit that gives at least 1.
std::string HumanSize(int64_t bytes);
void AppendHumanSize(std::string& out, int64_t bytes);
// 1234567 as 1,234,567.
std::string GroupedNumber(int64_t n);
