// Test fixture of the configuration utility: a temporary working folder, the
// text-mode layer on its screen memory with scripted keys, snapshots of the
// screen taken whenever the utility waits (a message box), and builders for
// the configuration file and MBBS's configuration file.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cfgedit/utility_run.h"
#include "cfgedit/utility_state.h"
#include "shared/bytes.h"
#include "shared/clock.h"
#include "shared/config_record.h"
#include "shared/mbbs_config.h"
#include "shared/program_exit.h"
#include "support/temp_dir.h"
#include "textui/form_engine.h"
#include "textui/keys.h"
#include "textui/picklist.h"
#include "textui/screen.h"

// The screen memory at one moment.
struct ScreenShot {
  std::vector<uint8_t> cells;
  CursorState cursor{};

  uint8_t Char(int column, int row) const { return cells[((row - 1) * 80 + (column - 1)) * 2]; }
  uint8_t Attr(int column, int row) const { return cells[((row - 1) * 80 + (column - 1)) * 2 + 1]; }
  std::string Text(int row, int first = 1, int last = 80) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(Char(c, row));
    return s;
  }
};

inline ScreenShot TakeScreenShot() {
  ScreenShot shot;
  shot.cells.assign(Visible_Screen, Visible_Screen + Screen_Bytes);
  shot.cursor = Cursor_State();
  return shot;
}

// A wait of the utility, with the screen as it was while it waited.
struct Wait {
  uint32_t ms;
  ScreenShot screen;
};

// How a run of the utility ended.
constexpr int kKeysRanOut = -1;

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <size_t N>
std::vector<uint8_t> ToBytes(const std::array<uint8_t, N>& image) {
  return std::vector<uint8_t>(image.begin(), image.end());
}

inline ConfigImage DefaultImage() {
  ConfigImage image{};
  SetConfigDefaults(image);
  return image;
}

// MBBS's configuration file with its version, highest numbers and names
// "DIR d" / "CONF c" (a prefix distinguishes two boards).
inline MbbsConfig MakeMbbsImage(uint16_t version, uint16_t highestDir, uint16_t highestConf,
                                const std::string& prefix = "") {
  MbbsConfig cfg{};
  WriteU16(cfg.data(), MbbsOffset::ConfigVersion, version);
  WriteU16(cfg.data(), MbbsOffset::HighestDir, highestDir);
  WriteU16(cfg.data(), MbbsOffset::HighestConf, highestConf);
  for (size_t d = 0; d < 256; ++d) {
    const size_t base = d < 100 ? MbbsOffset::DirNamesLow : MbbsOffset::DirNamesHigh;
    WritePString(cfg.data(), base + 31 * d, 30, prefix + "DIR " + std::to_string(d));
  }
  for (size_t c = 0; c < 226; ++c) {
    const size_t base = c < 76 ? MbbsOffset::ConfNamesLow : MbbsOffset::ConfNamesHigh;
    WritePString(cfg.data(), base + 31 * c, 30, prefix + "CONF " + std::to_string(c));
  }
  return cfg;
}

// The record's path fields set to the given MBBS configuration file name.
inline ConfigImage ImageWithMbbsPath(const std::string& mbbsPath) {
  ConfigImage image = DefaultImage();
  WritePString(image.data(), ConfigOffset::MbbsConfigPath, 60, mbbsPath);
  return image;
}

class CfgEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path);
    Restart();
    SetSleepForTests([this](uint32_t ms) {
      if (ms > 0) waits_.push_back({ms, TakeScreenShot()});
    });
  }

  void TearDown() override {
    SetSleepForTests({});
    Script_Clear();
    std::filesystem::current_path(oldDir_);
  }

  // A fresh program start (the files in the folder stay).
  void Restart() {
    ResetUtilityState();
    Reset_Text_Mode_For_Tests();
    Reset_Form_Engine();
    Init_Pick_List();
    waits_.clear();
  }

  // Runs the utility with the arguments after the program name; the scripted
  // keys must have been queued. Returns its exit code, or kKeysRanOut when
  // the script ended while the form still waited for keys (the screen then
  // shows the form as it was).
  int Run(std::vector<std::string> args = {}) {
    std::vector<std::string> all{"qz-cfg"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
      return RunUtility(static_cast<int>(all.size()), argv.data(), UtilityDisplay{});
    } catch (const ProgramExit& e) {
      return e.code;
    } catch (const KeyScriptExhausted&) {
      return kKeysRanOut;
    }
  }

  TempDir dir_;  // the working folder of the run
  std::filesystem::path oldDir_;
  std::vector<Wait> waits_;
};

// Key helpers.
inline void KeyDown(int times = 1) {
  for (int i = 0; i < times; ++i) Script_Scan(Scan_Down);
}
inline void KeyCtrl(char letter) { Script_Char(static_cast<uint8_t>(letter - 'A' + 1)); }

// The 25 rows of a screen, each followed by CR LF (for golden files).
inline std::string ScreenRows(const ScreenShot& shot) {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += shot.Text(row) + "\r\n";
  return out;
}

// The attributes of a screen as runs per row: "1-11:07 12-67:4F ...".
inline std::string AttributeRuns(const ScreenShot& shot) {
  std::string out;
  char run[32];
  for (int row = 1; row <= 25; ++row) {
    int start = 1;
    for (int c = 2; c <= 81; ++c) {
      if (c == 81 || shot.Attr(c, row) != shot.Attr(start, row)) {
        std::snprintf(run, sizeof run, "%s%d-%d:%02X", start == 1 ? "" : " ", start, c - 1, shot.Attr(start, row));
        out += run;
        start = c;
      }
    }
    out += "\r\n";
  }
  return out;
}
