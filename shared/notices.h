// One-line notices on standard error, "<program>: <text>": what a run
// refused or changed on the host (a link not followed, an owner not kept).
// The same text is not repeated in a row, so the attempts of a retrying open
// and the look-ups before it give one line.
#pragma once
#include <string>

// The program name the lines start with ("qz-veska"); RunProgram sets it.
void SetNoticeProgramName(const char* name);
const char* NoticeProgramName();

void Notice(const std::string& text);

// While held (qz-cfg's full screen is up), notices are kept and written when
// released.
void HoldNotices();
void ReleaseNotices();
