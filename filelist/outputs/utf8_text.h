// The FILELIST's own text in UTF-8 with LF line ends, for serving as
// text/plain: every byte the FILELIST gets, converted with the run's code
// page (box drawing as Unicode box characters), each CR LF made an LF. An
// output row (kUtf8Output) rendering the FILELIST's own texts.
#pragma once
#include <string>
#include <string_view>

// Appends the UTF-8 of bytes to out; crHeld carries a CR across calls.
void AppendUtf8Text(std::string& out, std::string_view filelistBytes, bool& crHeld);
