/*
 * Converts bytes from the board's code page to UTF-8 and turns CR LF into LF, gathering the result
 * in pending to write it in large pieces. FinishUtf8Text must come last, as it writes what is
 * still held.
 */
#include "filelist/utf8_text.h"

#include "shared/codepage.h"

namespace {
constexpr size_t kFlushBytes = 1 << 16;
}

// crHeld outlives the call, so a CR LF split between two calls still becomes one LF; CR CR LF
// gives CR LF.
void AppendUtf8Text(std::string& out, std::string_view bytes, bool& crHeld) {
  const CodePage page = BoardCodePage();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (crHeld && b != '\n') out += '\r';  // a CR of its own stays
    crHeld = b == '\r';
    if (crHeld) continue;
    if (b < 128)
      out += c;
    else
      AppendUtf8(out, CodePageChar(page, b));
  }
}

bool BeginUtf8Text(Utf8Text& text, const std::string& name, int32_t retries, uint32_t delayMs) {
  return CreateRenditionFile(text.out, name, retries, delayMs);
}

void Utf8TextFeed(Utf8Text& text, std::string_view bytes) {
  if (text.out.failed) return;
  AppendUtf8Text(text.pending, bytes, text.crHeld);
  if (text.pending.size() < kFlushBytes) return;
  RenditionWrite(text.out, text.pending);
  text.pending.clear();
}

bool FinishUtf8Text(Utf8Text& text) {
  if (text.crHeld) text.pending += '\r';
  text.crHeld = false;
  RenditionWrite(text.out, text.pending);
  text.pending.clear();
  return CloseRenditionFile(text.out);
}
