#include "filelist/outputs/utf8_text.h"

#include "shared/codepage.h"

// Runs of plain ASCII are copied whole; a CR is held until the next byte
// shows whether it ends a line.
void AppendUtf8Text(std::string& out, std::string_view bytes, bool& crHeld) {
  const CodePage page = BoardCodePage();
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (crHeld && b != '\n') out += '\r';  // a CR of its own stays
    crHeld = b == '\r';
    if (crHeld) {
      ++i;
      continue;
    }
    if (b >= 128) {
      out += UpperUtf8(page, b);
      ++i;
      continue;
    }
    size_t run = i + 1;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 128 && bytes[run] != '\r') ++run;
    out.append(bytes.data() + i, run - i);
    i = run;
  }
}

bool BeginUtf8Text(Utf8Text& text, const std::string& name, int32_t retries, uint32_t delayMs) {
  return CreateRenditionFile(text.out, name, retries, delayMs);
}

void Utf8TextFeed(Utf8Text& text, std::string_view bytes) {
  if (text.out.failed) return;
  text.converted.clear();
  AppendUtf8Text(text.converted, bytes, text.crHeld);
  RenditionWrite(text.out, text.converted);
}

bool FinishUtf8Text(Utf8Text& text) {
  if (text.crHeld) RenditionWrite(text.out, "\r");
  text.crHeld = false;
  return CloseRenditionFile(text.out);
}
