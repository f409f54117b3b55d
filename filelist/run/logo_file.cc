#include "filelist/run/logo_file.h"

#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

constexpr unsigned kLogoLineWidth = 80;
constexpr char kCtrlZ = 26;

// Reads the LOGO-file in blocks and hands out its lines. The file ends at
// its last byte or at the first Ctrl-Z, whichever comes first.
struct LogoReader {
  SharedFile& file;
  char block[4096] = {};
  size_t filled = 0;
  size_t next = 0;
  bool atEnd = false;
  bool failed = false;    // a read error: the file ends where it failed
  std::string failure{};  // what the read error said

  // The next byte, or -1 at the end of the file (a Ctrl-Z counts as the end).
  int Peek() {
    if (atEnd) return -1;
    if (next == filled) {
      try {
        filled = ReadBytes(file, block, sizeof block);
      } catch (const IoError& error) {
        filled = 0;
        failed = true;
        failure = error.what;
      }
      next = 0;
      if (filled == 0) {
        atEnd = true;
        return -1;
      }
    }
    if (block[next] == kCtrlZ) {
      atEnd = true;
      return -1;
    }
    return static_cast<unsigned char>(block[next]);
  }

  // One line up to LF or the end; a CR directly before its end is dropped,
  // and only its first 80 characters are kept.
  Text ReadLine() {
    Text kept;  // the first 81 bytes: enough to drop a final CR and keep 80
    size_t length = 0;
    int last = -1;
    for (int c = Peek(); c != -1; c = Peek()) {
      ++next;
      if (c == '\n') break;
      if (kept.size() <= kLogoLineWidth) kept += static_cast<char>(c);
      ++length;
      last = c;
    }
    if (last == '\r' && length == kept.size()) kept.pop_back();
    return Left_Part(kept, kLogoLineWidth);
  }

  bool Ended() { return Peek() == -1; }
};

void ReportWithoutLogo(const Text& problem, const Text& path, const FileCause& cause) {
  {
    const ConsoleAlert alert;
    ConsoleLine(problem + path);
    ConsoleLine("Proceeding without using any header-textfile");
    ConsoleLine();
  }
  ReportFileWarning("LOGO-file not read:", path, cause);
}

}  // namespace

std::vector<Text> ReadLogoBlock(const Text& path, uint16_t retries, uint16_t retryDelay) {
  std::vector<Text> lines;
  if (!FileExists(path)) {
    ReportWithoutLogo("Cannot find LOGO-file: ", path, OpenCause(path, kReadDenyNone));
    return lines;
  }
  SharedFile logo(path);
  const bool opened = OpenTextShared(logo, retries, retryDelay);
  if (opened) {
    LogoReader reader{logo};
    do {
      lines.push_back(reader.ReadLine());
    } while (!reader.Ended());
    // The LOGO-file is decoration: a read error is reported and the run goes on.
    if (reader.failed) ReportWithoutLogo("Error reading LOGO-file: ", path, ReadCause(path, reader.failure));
    CloseFile(logo);
  } else {
    ReportWithoutLogo("Error reading LOGO-file: ", path, OpenCause(path, 0x00));
  }
  lines.push_back("");
  return lines;
}
