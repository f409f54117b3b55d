// The terminal as key source: reads the bytes the terminal sends, waits a
// moment for the rest of a cut sequence (a lone Esc is the Esc key), and
// decodes them into raw events.
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "shared/program_exit.h"
#include "textui/term_internal.h"
#include "textui/term_sequences.h"
#include "textui/terminal.h"

namespace {

// How long the rest of a started sequence may take to arrive.
constexpr int Sequence_Wait_Ms = 60;

std::string Buffer;

// Reads what the terminal has sent within waitMs: the number of bytes, 0
// when nothing came (or a signal broke the wait).
size_t Read_More(int waitMs) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&p, 1, waitMs);
  if (ready <= 0) return 0;
  char bytes[256];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    Buffer.append(bytes, static_cast<size_t>(n));
    return static_cast<size_t>(n);
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  // The terminal is gone: nothing more can be read or shown.
  Terminal_Close();
  EndProgram(1);
}

bool Terminal_Read(RawInput& input, int waitMs) {
  Terminal_Refresh();
  for (;;) {
    if (Buffer.empty() && Read_More(waitMs) == 0) {
      if (Terminal_Resized) Terminal_Refresh();
      return false;
    }
    size_t used = 0;
    DecodeResult r = Decode_Terminal_Input(Buffer, false, input, used);
    if (r == DecodeResult::Incomplete) {
      if (Read_More(Sequence_Wait_Ms) > 0) continue;
      r = Decode_Terminal_Input(Buffer, true, input, used);
    }
    Buffer.erase(0, used);
    if (r == DecodeResult::Event) return true;
  }
}

bool Terminal_Waiting() {
  if (!Buffer.empty()) return true;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

const KeySource Terminal_Source = {Terminal_Read, Terminal_Waiting, Terminal_Has_Mouse};

}  // namespace

const KeySource& Terminal_Key_Source() { return Terminal_Source; }
