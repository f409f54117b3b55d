#include "cfgedit/mbbs_reader.h"

#include "cfgedit/form_screen.h"
#include "cfgedit/message_box.h"
#include "cfgedit/utility_state.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "shared/version.h"
#include "textui/screen.h"

namespace {

constexpr uint16_t kExpectedVersion = 2451;
constexpr size_t kMaxPathLength = 79;

void ShowNotFound(const std::string& path) {
  ShowMessageBox(20, static_cast<int>(path.size()) + 42, path + " NOT found on disk!", 1000, true);
}

// While the text screen is up, console lines go where a DOS console would put
// them: on the screen, one row each, from the top of the cleared screen.
void WriteConsoleLinesOnScreen(const std::string& captured) {
  uint8_t row = 1;
  size_t start = 0;
  while (start < captured.size() && row <= Screen_Rows) {
    size_t end = captured.find('\n', start);
    if (end == std::string::npos) end = captured.size();
    Write_At(1, row, 7, 0, Left_Part(captured.substr(start, end - start), Screen_Columns));
    ++row;
    start = end + 1;
  }
}

void WarnAboutVersion(uint16_t version) {
  ClearWholeScreen();
  std::string captured;
  SetConsoleCaptureForTests(&captured);
  ConsoleLine();
  CheckMbbsVersion(QZ_CFG_PROGRAM_TEXT, version);
  SetConsoleCaptureForTests(nullptr);
  WriteConsoleLinesOnScreen(captured);
}

}  // namespace

void ReadMbbsConfigFile(const std::string& fullPath) {
  const std::string path = Left_Part(fullPath, kMaxPathLength);
  // An empty name would mean standard input to the file layer: it is a file
  // that cannot be opened.
  SharedFile file(path);
  bool opened = false;
  if (!path.empty()) opened = OpenShared(file, 1, kReadDenyNone, 10, 10);
  Utility.Opened = opened;
  if (!opened) {
    ShowNotFound(path);
    // Its cause follows on standard error once the screen is given back.
    ReportFileWarning("picker not shown: cannot open MBBS configuration file", path, OpenCause(path, kReadDenyNone));
    return;
  }
  MbbsConfig& block = *Utility.Mbbs;
  bool complete = false;
  try {
    complete = ReadBytes(file, block.data(), block.size()) == block.size();
  } catch (const IoError&) {
    complete = false;
  }
  if (!complete)
    ShowMessageBox(15, static_cast<int>(path.size()) + 45, path + " is corrupt or bad format!", 1000, true);
  const uint16_t version = MbbsConfigVersion(block);
  if (version != kExpectedVersion) WarnAboutVersion(version);
  LoadDirTables(block, *Utility.DirNameTable, *Utility.FileOrderTable);
  LoadConfTables(block, *Utility.ConfNameTable, *Utility.ConfOrderTable);
  CloseFile(file);
}
