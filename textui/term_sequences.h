// The terminal's input bytes as raw keyboard and mouse events: key sequences
// of xterm, tmux, rxvt and the Linux console become PC scan codes, typed
// UTF-8 becomes characters of the run's code page, mouse reports become
// button and wheel events.
#pragma once
#include <cstddef>
#include <string_view>

#include "textui/keys.h"

enum class DecodeResult {
  Event,       // event set, used bytes consumed
  Nothing,     // used bytes consumed, they give no event
  Incomplete,  // the bytes are the start of a longer sequence: read more
};

// Decodes the first event of bytes (not empty). With allComplete the bytes
// are all there is for now: a lone Esc is the Esc key, a cut sequence is
// taken as far as it goes.
DecodeResult Decode_Terminal_Input(std::string_view bytes, bool allComplete, RawInput& event, size_t& used);
