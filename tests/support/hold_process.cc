/*
 * Starts qz-hold as a child joined by two pipes: one brings back its answer, and closing the other
 * asks it to let go. The constructor returns once the answer is in or something failed, and held
 * tells which. Release closes the pipe before it waits, so the child has ended when it returns.
 */
#include "support/hold_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

HeldFile::HeldFile(const std::string& dosName, uint8_t mode) {
  // O_CLOEXEC keeps the spare pipe ends out of qz-hold. If it inherited the write end of its own
  // input, closing toChild would not give it an end of file and Release would wait forever.
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  char modeText[8];
  std::snprintf(modeText, sizeof modeText, "0x%02X", mode);
  const std::string program = std::string(QZ_BUILD_DIR) + "/qz-hold";
  pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), dosName.c_str(), modeText, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  // Without this close the read below would not see an end of file if the child died without
  // answering.
  close(out[1]);
  toChild = in[1];
  // Its one line of answer; reading blocks until it has decided.
  std::string answer;
  char c;
  for (;;) {
    const ssize_t n = read(out[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    answer += c;
  }
  close(out[0]);
  held = answer == "held";
  if (!held) Release();
}

HeldFile::~HeldFile() { Release(); }

void HeldFile::Release() {
  if (toChild >= 0) close(toChild);
  toChild = -1;
  if (pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid = -1;
  held = false;
}
