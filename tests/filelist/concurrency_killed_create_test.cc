// A program killed while it writes a new FILELIST, backup or configuration
// file (SIGKILL, or SIGTERM / SIGHUP / SIGINT with the default action) leaves
// the file it replaces as it was and nothing else behind in its folder: no
// half-written temporary file beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/fileshare.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// A child creates dir/name over an existing file, writes part of it and
// waits; the parent kills it with sig once the write is on disk.
void KillWhileCreating(const TempDir& dir, const std::string& name, int sig) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    signal(sig, SIG_DFL);
    SharedFile f(dir.Path(name));
    const bool opened = CreateShared(f, 1, 0, 0);
    if (!opened) _exit(3);
    const std::string half(30000, 'n');  // more than the output buffer: it reaches the file
    WriteBytes(f, half.data(), half.size());
    if (write(ready[1], "r", 1) != 1) _exit(4);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child could not create the file";
  close(ready[0]);
  kill(child, sig);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), sig);
}

class KilledCreate : public ::testing::TestWithParam<int> {};

TEST_P(KilledCreate, LeavesTheOldFileAndNothingElse) {
  TempDir dir;
  dir.Write("FILELIST.TXT", "the old catalogue\r\n");
  KillWhileCreating(dir, "FILELIST.TXT", GetParam());
  EXPECT_EQ(dir.Read("FILELIST.TXT"), "the old catalogue\r\n");
  EXPECT_EQ(FolderEntries(dir.path), std::vector<std::string>{"FILELIST.TXT"});
}

TEST_P(KilledCreate, OfANewFileLeavesNothing) {
  TempDir dir;
  KillWhileCreating(dir, "FILDIR.BAK", GetParam());
  EXPECT_TRUE(FolderEntries(dir.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledCreate, ::testing::Values(SIGKILL, SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           switch (info.param) {
                             case SIGKILL: return std::string("Kill");
                             case SIGTERM: return std::string("Term");
                             case SIGHUP: return std::string("Hup");
                             default: return std::string("Int");
                           }
                         });

}  // namespace
