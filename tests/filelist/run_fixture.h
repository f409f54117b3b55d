// Whole qz-veska runs on small boards written by qz-mkboard into a
// temporary folder: the run is driven in-process with a fixed clock and
// the console captured.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board_description.h"
#include "board_generator.h"
#include "filelist/loop/directory_loop.h"
#include "filelist/run/run.h"
#include "filelist/work/work_pool.h"
#include "shared/clock.h"
#include "shared/console.h"
#include "shared/program_exit.h"
#include "support/golden_diff.h"
#include "support/temp_dir.h"

struct RunResult {
  int exitCode = -1;
  std::string console;  // raw console bytes
};

class RunFixture : public ::testing::Test {
 protected:
  // 21 December 1995, 09:05:00: the clock of every run unless a test sets another.
  LocalDateTime now_{1995, 12, 21, 9, 5, 0};

  void SetUp() override {
    SetClockForTests([this] { return now_; });
    SetSleepForTests([](uint32_t) {});
  }
  void TearDown() override {
    SetClockForTests({});
    SetSleepForTests({});
    unsetenv("QZ_DRIVE_C");
  }

  // Writes the board of the description (qz-mkboard's format) into the
  // temporary folder and maps drive C: to it.
  void MakeBoard(const std::string& description) {
    BoardFolder folder = BoardFolderIn(dir_.Path("board"));
    try {
      const BoardDescription board = ParseBoardDescription(description, dir_.path);
      WriteBoard(board, folder);
    } catch (const std::exception& e) {
      FAIL() << "board description: " << e.what();
    }
    setenv("QZ_DRIVE_C", folder.root.c_str(), 1);
  }

  // Writes a generated board (qz-mkboard --generate) into the temporary
  // folder and maps drive C: to it; sets are Field=Value settings of its
  // VESKA.CFG.
  void MakeGeneratedBoard(int records, int dirs, int seed, const std::vector<std::string>& sets = {}) {
    GeneratorOptions options;
    options.records = static_cast<uint64_t>(records);
    options.dirs = static_cast<unsigned>(dirs);
    options.seed = static_cast<uint64_t>(seed);
    BoardFolder folder = BoardFolderIn(dir_.Path("board"));
    try {
      for (const std::string& set : sets) options.cfg.push_back(ParseSetOption(set));
      GenerateBoard(options, folder);
    } catch (const std::exception& e) {
      FAIL() << "generated board: " << e.what();
    }
    setenv("QZ_DRIVE_C", folder.root.c_str(), 1);
  }

  static BoardFolder BoardFolderIn(const std::string& path) {
    BoardFolder folder;
    folder.root = path;
    std::filesystem::create_directories(path);
    return folder;
  }

  // Runs qz-veska in the board folder with the given arguments.
  RunResult Run(std::vector<std::string> args = {"VESKA.CFG"}) {
    RunResult result;
    SetConsoleCaptureForTests(&result.console);
    std::vector<char*> argv;
    std::string program = "qz-veska";
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(dir_.Path("board").c_str()), 0);
    result.exitCode = RunProgram("qz-veska", QzVeskaMain, static_cast<int>(args.size()) + 1, argv.data());
    EXPECT_EQ(chdir(previous), 0);
    SetConsoleCaptureForTests(nullptr);
    return result;
  }

  // A file of the board, by its path below the board folder.
  std::string BoardFile(const std::string& relative) const { return dir_.Read("board/" + relative); }
  void WriteBoardFile(const std::string& relative, const std::string& bytes) const {
    dir_.Write("board/" + relative, bytes);
  }
  std::string BoardPath(const std::string& relative) const { return dir_.Path("board/" + relative); }
  std::string Filelist() const { return BoardFile("BBS/FILELIST.TXT"); }

  TempDir dir_;
};

// The ways through the directory loop: one thread or several, sections
// built in memory or written as they are read, the chain lines of all
// directories read together or a group per directory, few sections ahead.
// Every way must give the same FILELIST and console.
struct LoopWay {
  const char* name;
  unsigned threads;
  LoopLimits limits;
};
inline const LoopWay kLoopWays[] = {
    {"one thread", 1, {}},
    {"four threads", 4, {}},
    {"written as read", 4, {0, 16u << 20, 16u << 20}},
    {"a chain group per directory", 4, {65536, 0, 16u << 20}},
    {"one section ahead", 3, {65536, 0, 1}},
};

// Takes a way for as long as it lives.
struct UseLoopWay {
  explicit UseLoopWay(const LoopWay& way) {
    SetWorkerThreadsForTests(way.threads);
    SetLoopLimitsForTests(way.limits);
  }
  ~UseLoopWay() {
    SetWorkerThreadsForTests(0);
    SetLoopLimitsForTests({});
  }
};

// The lines of a CR LF text (without their line ends).
inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The file names of the file lines of a FILELIST, in order (a file line
// has its date in columns 18-25).
inline std::vector<std::string> ListedNames(const std::string& filelist) {
  std::vector<std::string> names;
  for (const std::string& line : SplitCrLf(filelist)) {
    if (line.size() < 38 || line[19] != '/' || line[22] != '/' || line[0] != ' ') continue;
    std::string name = line.substr(3, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}
