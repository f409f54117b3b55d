// qz-hold FILE MODE: opens FILE (a DOS name, through the same resolver and
// sharing locks as the programs) with the DOS access-and-sharing byte MODE
// (e.g. 0x22), prints "held" once it holds it and keeps it open until its
// standard input ends or it gets SIGTERM. Prints "busy" and exits 1 when the
// open is refused, 2 on wrong arguments (a MODE that DOS does not accept
// among them).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/dospath.h"
#include "shared/fileshare.h"
#include "shared/sharelock.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void OnTerminate(int) { stopRequested = 1; }

void WaitForRelease() {
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  char buffer[256];
  while (!stopRequested) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qz-hold FILE MODE\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long mode = std::strtoul(argv[2], &end, 0);
  ShareMode decoded;
  if (end == argv[2] || *end != '\0' || mode > 0xFF || !DecodeShareMode(static_cast<uint8_t>(mode), decoded)) {
    std::fprintf(stderr, "qz-hold: MODE must be a DOS access-and-sharing byte, e.g. 0x22\n");
    return 2;
  }
  SharedFile file(argv[1]);
  const bool opened = OpenShared(file, 1, static_cast<uint8_t>(mode), 0, 0);
  std::printf("%s\n", opened ? "held" : "busy");
  std::fflush(stdout);
  if (!opened) {
    std::fprintf(stderr, "qz-hold: %s\n", FailureText(file.outcome).c_str());
    return 1;
  }
  WaitForRelease();
  CloseFile(file);
  return 0;
}
