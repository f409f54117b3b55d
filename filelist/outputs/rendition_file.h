// A file a rendition writes (JSON, UTF-8 text, new-files list), created the
// same safe way as the FILELIST: beside its target, renamed over it when
// complete. A failure is kept with its reason instead of ending the run:
// the FILELIST is written all the same.
#pragma once
#include <string>
#include <string_view>

#include "shared/fileshare.h"

struct RenditionFile {
  SharedFile file;  // gathers small writes into large blocks
  bool failed = false;
  std::string reason;
};

// The name as the FILELIST's (a DOS name or a host path); an empty one is
// standard output.
bool CreateRenditionFile(RenditionFile& out, const std::string& name, int32_t retries, uint32_t delayMs);
// Nothing more is written after a failure.
void RenditionWrite(RenditionFile& out, std::string_view bytes);
// Completes the file (renamed over its target); false with the reason when
// it or anything before failed (the old file then stays).
bool CloseRenditionFile(RenditionFile& out);
// The same as the warning of an output's end: empty when complete, else
// the cause line of "cannot write <what>" (FileCauseText).
std::string CloseRenditionFileWarning(RenditionFile& out, const std::string& what, const std::string& name);

// The cause line of a file that failed: what, the name, where its name led
// on this host and why (standard output, an empty name, leads nowhere).
std::string FileCauseText(const std::string& what, const std::string& name, const RenditionFile& out);

// Whether the name leads to a file that can be created now.
bool CanCreateFile(const std::string& name);
// "<label><DOS name> (<host path>)", the DOS name in the run's code page.
void ShowTarget(const char* label, const std::string& name);
// --check of a file an output would write: its line, or a warning with
// what and the cause when it cannot be created.
bool CheckRenditionTarget(const char* label, const char* what, const std::string& name);
