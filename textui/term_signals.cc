// Giving the terminal back as found, whatever ends the program: normal
// exit, the ending signals and the crash signals. The handlers only write a
// prepared reset sequence and set the found modes, then raise the signal
// again with its default action.
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "textui/term_internal.h"

// Static copies of the found modes and the reset sequence let a handler use them without
// allocating. Installing the guards sets Guarded; the first of handler, exit hook or terminate
// handler to run clears it and restores, and later ones do nothing. A resize only sets a flag.
volatile sig_atomic_t Terminal_Resized = 0;

namespace {

const int Ending_Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int Signal_Count = sizeof(Ending_Signals) / sizeof(Ending_Signals[0]);

termios Found_Modes;
char Reset_Sequence[256];
size_t Reset_Length = 0;
volatile sig_atomic_t Guarded = 0;
struct sigaction Previous[Signal_Count];
struct sigaction Previous_Resize;
bool Exit_Hook_Installed = false;
std::terminate_handler Previous_Terminate = nullptr;

void On_Ending_Signal(int sig) {
  Restore_Terminal_As_Found();
  // The signal stays blocked while its handler runs, so the raise below takes effect on return and
  // the process ends by that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

void On_Resize(int) { Terminal_Resized = 1; }

void On_Exit() { Restore_Terminal_As_Found(); }

void On_Terminate() {
  Restore_Terminal_As_Found();
  if (Previous_Terminate) Previous_Terminate();
  std::abort();
}

}  // namespace

void Restore_Terminal_As_Found() {
  if (!Guarded) return;
  Guarded = 0;
  const int saved_errno = errno;
  size_t done = 0;
  while (done < Reset_Length) {
    const ssize_t n = write(STDOUT_FILENO, Reset_Sequence + done, Reset_Length - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &Found_Modes);
  errno = saved_errno;
}

void Set_Terminal_Reset_Sequence(const std::string& resetSequence) {
  // At most 256 bytes are kept: a sequence of 300 loses its last 44.
  const size_t length = resetSequence.size() < sizeof Reset_Sequence ? resetSequence.size() : sizeof Reset_Sequence;
  Reset_Length = 0;
  std::memcpy(Reset_Sequence, resetSequence.data(), length);
  Reset_Length = length;
}

void Install_Terminal_Guards(const termios& found) {
  Found_Modes = found;
  // Drops the sequence of an earlier installation, so Set_Terminal_Reset_Sequence has to be called
  // after this.
  Reset_Length = 0;
  Guarded = 1;

  struct sigaction action {};
  action.sa_handler = On_Ending_Signal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < Signal_Count; ++i) sigaction(Ending_Signals[i], &action, &Previous[i]);

  struct sigaction resize {};
  resize.sa_handler = On_Resize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &Previous_Resize);

  // An atexit entry cannot be withdrawn, so a second installation must not add another.
  if (!Exit_Hook_Installed) {
    std::atexit(On_Exit);
    Exit_Hook_Installed = true;
  }
  Previous_Terminate = std::set_terminate(On_Terminate);
}

// Writes no reset itself. Once Guarded is clear Restore_Terminal_As_Found returns at once, so a
// restore has to come before this call.
void Remove_Terminal_Guards() {
  Guarded = 0;
  for (int i = 0; i < Signal_Count; ++i) sigaction(Ending_Signals[i], &Previous[i], nullptr);
  sigaction(SIGWINCH, &Previous_Resize, nullptr);
  std::set_terminate(Previous_Terminate);
}
