/*
 * Builds one-line messages, makes their bytes fit to show and sends them to one of three places.
 * The reporting functions all end in ReportCause, which adds the program's name and line end and
 * passes the line to Emit. Warnings take the same path but are counted first, so a held warning
 * counts at once.
 */
#include "shared/cause_line.h"

#include <cstdio>

#include "shared/codepage.h"
#include "shared/console.h"

namespace {

const char* program = "qz-veska";
int warnings = 0;
bool held = false;
std::string heldLines;
std::string* capture = nullptr;

// A hold goes before the capture, so held lines reach the capture only when the hold ends.
// Standard output is flushed first to keep the two streams in order when they share a file.
void Emit(const std::string& line) {
  if (held) {
    heldLines += line;
    return;
  }
  if (capture != nullptr) {
    capture->append(line);
    return;
  }
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the UTF-8 sequence at the start of text (2 to 4 bytes), or
// 0 when it is none or encodes a C1 control (U+0080 to U+009F).
size_t Utf8Length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  char32_t u = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, u = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, u = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, u = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    u = (u << 6) | (byte(i) & 0x3F);
  }
  // The smallest value each length may encode, indexed by length: E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong. C2 9B decodes to 0x9B, a C1 control, and is refused by the
  // last test.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < least[length] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) || u <= 0x9F) return 0;
  return length;
}

}  // namespace

// Takes each upper byte by itself, even where two would form valid UTF-8. The result passes
// through CauseLineText unchanged later, since backslashes are not escaped again.
std::string CauseDosName(std::string_view name) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c))
      AppendEscaped(out, c);
    else if (c < 0x80)
      out += ch;
    else
      out += UpperUtf8(BoardCodePage(), c);
  }
  return out;
}

std::string CauseLineText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (IsControl(c))
        AppendEscaped(out, c);
      else
        out += text[i];
      ++i;
      continue;
    }
    if (const size_t length = Utf8Length(text.substr(i))) {
      out += text.substr(i, length);
      i += length;
      continue;
    }
    out += UpperUtf8(BoardCodePage(), c);
    ++i;
  }
  return out;
}

// Only the pointer is kept, so the name must outlive every later report.
void SetCauseProgram(const char* name) { program = name; }
const char* CauseProgram() { return program; }

std::string CauseText(const std::string& what, const std::string& dosName, const FileCause& cause) {
  std::string text = dosName.empty() ? what : what + " " + CauseDosName(dosName);
  if (!cause.where.empty()) text += " (" + cause.where + ")";
  if (!cause.reason.empty()) text += ": " + cause.reason;
  return text;
}

void ReportCause(const std::string& text) {
  std::string line;
  // A held line is written later, when the console's position may differ, so it gets no leading
  // line end. Telling the console keeps the next cause from adding a second one.
  if (!held && ConsoleMidLine() && ConsoleSharesStandardError()) {
    line += '\n';
    ConsoleLineEndedElsewhere();
  }
  line += std::string(program) + ": " + CauseLineText(text) + "\n";
  Emit(line);
}

void ReportFileCause(const std::string& what, const std::string& dosName, const FileCause& cause) {
  ReportCause(CauseText(what, dosName, cause));
}

void ReportWarning(const std::string& text) {
  ++warnings;
  ReportCause(text);
}

void ReportFileWarning(const std::string& what, const std::string& dosName, const FileCause& cause) {
  ReportWarning(CauseText(what, dosName, cause));
}

int WarningsReported() { return warnings; }
void ResetWarnings() { warnings = 0; }

void HoldCauseLines(bool hold) {
  // Must be cleared before the Emit below, which would otherwise put the lines back into the
  // buffer.
  held = hold;
  if (hold || heldLines.empty()) return;
  const std::string lines = std::move(heldLines);
  heldLines.clear();
  Emit(lines);
}

void SetCauseCaptureForTests(std::string* target) { capture = target; }
