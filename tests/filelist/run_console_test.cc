// The real qz-veska with a console that has gone away: its standard output
// a pipe nobody reads (as in "qz-veska | head" once head has ended).
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "run_fixture.h"

namespace {

class RunConsoleTest : public RunFixture {
 protected:
  const std::string previous = "previous FILELIST\r\n";

  // A one-file board whose FILELIST exists from an earlier run.
  void MakeBoardWithPreviousFilelist() {
    MakeBoard(R"(
dir 0 Zero
file 0 ONE.ZIP
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries no
)");
    WriteBoardFile("BBS/FILELIST.TXT", previous);
  }
};

TEST_F(RunConsoleTest, ClosedConsolePipeEndsTheRunInOrder) {
  const std::string program = std::string(QZ_BUILD_DIR) + "/qz-veska";
  ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is needed: build the qz-veska target first";
  MakeBoardWithPreviousFilelist();

  int console[2];
  ASSERT_EQ(pipe(console), 0);
  close(console[0]);  // nobody will read what the run prints
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    dup2(console[1], STDOUT_FILENO);
    if (chdir(BoardPath("").c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(console[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // The previous FILELIST or a complete new one, and nothing left behind.
  const std::string filelist = Filelist();
  if (filelist != previous) {
    const std::vector<std::string> lines = SplitCrLf(filelist);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), " " + std::string(77, '-'));
  }
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(BoardPath("BBS")))
    entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"BBSMAJOR.CNF", "DATA", "FILELIST.TXT"}));
}

TEST_F(RunConsoleTest, FullConsoleEndsTheRunWithWriteError) {
  const std::string program = std::string(QZ_BUILD_DIR) + "/qz-veska";
  ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is needed: build the qz-veska target first";
  MakeBoardWithPreviousFilelist();
  const std::string command = "cd '" + BoardPath("") + "' && '" + program + "' >/dev/full 2>stderr.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(Filelist(), previous);
  EXPECT_NE(BoardFile("stderr.txt").find("qz-veska: standard output: write failed"), std::string::npos)
      << BoardFile("stderr.txt");
}

}  // namespace
