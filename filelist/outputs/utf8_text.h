// The FILELIST's own text in UTF-8 with LF line ends, for serving as
// text/plain: every byte the FILELIST gets, converted with the run's code
// page (box drawing as Unicode box characters), each CR LF made an LF.
#pragma once
#include <string>
#include <string_view>

#include "filelist/outputs/rendition_file.h"

struct Utf8Text {
  RenditionFile out;
  std::string converted;  // the UTF-8 of the bytes fed last
  bool crHeld = false;    // the last byte fed was a CR: an LF may follow
};

// Appends the UTF-8 of bytes to out; crHeld carries a CR across calls.
void AppendUtf8Text(std::string& out, std::string_view filelistBytes, bool& crHeld);

bool BeginUtf8Text(Utf8Text& text, const std::string& name, int32_t retries, uint32_t delayMs);
void Utf8TextFeed(Utf8Text& text, std::string_view filelistBytes);
bool FinishUtf8Text(Utf8Text& text);
