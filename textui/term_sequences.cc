// Terminal key sequences, UTF-8 and mouse reports to raw events.
#include "textui/term_sequences.h"

#include <string>
#include <vector>

#include "shared/codepage.h"

namespace {

// Decodes one event at a time from the front of the bytes read so far. The first byte decides the
// way: Esc leads to Decode_Escape and from there to the CSI or SS3 decoder, bytes from 0x80 go to
// Decode_Utf8, and the rest are characters themselves. Incomplete leaves used alone and asks for
// more bytes; when none arrive, the caller tries again with allComplete set, which forces a
// decision. Event and Nothing both set used, and the caller must remove that many bytes before the
// next call. No state is kept between calls.
constexpr char Esc = 0x1B;

RawInput Character(uint8_t c) { return {RawKind::Character, c, 0, 0}; }
RawInput Extended(uint8_t scan) { return {RawKind::Extended, scan, 0, 0}; }

// Modifier bits of xterm's parameter (parameter - 1).
constexpr int Shift = 1, Alt = 2, Ctrl = 4;

// Scan code of Alt with a letter or digit; 0 when there is none.
uint8_t Alt_Scan(char c) {
  static const std::string top = "qwertyuiop";    // 16..25
  static const std::string middle = "asdfghjkl";  // 30..38
  static const std::string bottom = "zxcvbnm";    // 44..50
  // Capitals count as small letters, so Alt with Q or q gives 16, with A or a 30 and with Z or z
  // 44.
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (auto p = top.find(lower); p != std::string::npos && lower) return static_cast<uint8_t>(16 + p);
  if (auto p = middle.find(lower); p != std::string::npos && lower) return static_cast<uint8_t>(30 + p);
  if (auto p = bottom.find(lower); p != std::string::npos && lower) return static_cast<uint8_t>(44 + p);
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(Scan_Alt_1 + (c - '1'));
  // '0' stands before '1' in ASCII, so the run above cannot reach it.
  if (c == '0') return Scan_Alt_0;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

// Function key n (1..12) with modifiers as its PC scan code.
uint8_t Function_Scan(int n, int mods) {
  if (n >= 1 && n <= 10) {
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: F3 with Ctrl and Shift
    // gives 94 + 2 = 96.
    if (mods & Alt) return static_cast<uint8_t>(104 + n - 1);
    if (mods & Ctrl) return static_cast<uint8_t>(94 + n - 1);
    if (mods & Shift) return static_cast<uint8_t>(84 + n - 1);
    return static_cast<uint8_t>(Scan_F1 + n - 1);
  }
  if (n == 11 || n == 12) {
    // F11 and F12 have ranges of their own: F12 with Shift gives 135 + 1 = 136.
    const int i = n - 11;
    if (mods & Alt) return static_cast<uint8_t>(139 + i);
    if (mods & Ctrl) return static_cast<uint8_t>(137 + i);
    if (mods & Shift) return static_cast<uint8_t>(135 + i);
    return static_cast<uint8_t>(Scan_F11 + i);
  }
  // No such function key; Scan_Event turns the 0 into Nothing.
  return 0;
}

enum class Pad { None, Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

// A cursor-pad key with modifiers as its PC scan code (Ctrl has codes of
// its own, Shift gives the plain key).
uint8_t Pad_Scan(Pad key, int mods) {
  const bool ctrl = mods & Ctrl;
  const bool alt = mods & Alt;
  switch (key) {
    // Alt is asked first here as well, so Ctrl and Alt together give the Alt code.
    case Pad::Home: return alt ? 151 : ctrl ? 119 : Scan_Home;
    case Pad::Up: return alt ? 152 : ctrl ? 141 : Scan_Up;
    case Pad::PgUp: return alt ? 153 : ctrl ? 132 : Scan_PgUp;
    case Pad::Left: return alt ? 155 : ctrl ? Scan_Ctrl_Left : Scan_Left;
    case Pad::Right: return alt ? 157 : ctrl ? Scan_Ctrl_Right : Scan_Right;
    case Pad::End: return alt ? 159 : ctrl ? 117 : Scan_End;
    case Pad::Down: return alt ? 160 : ctrl ? 145 : Scan_Down;
    case Pad::PgDn: return alt ? 161 : ctrl ? 118 : Scan_PgDn;
    case Pad::Ins: return alt ? 162 : ctrl ? 146 : Scan_Ins;
    case Pad::Del: return alt ? 163 : ctrl ? 147 : Scan_Del;
    case Pad::None: return 0;
  }
  return 0;
}

Pad Pad_Of_Letter(char c) {
  switch (c) {
    case 'A': return Pad::Up;
    case 'B': return Pad::Down;
    case 'C': return Pad::Right;
    case 'D': return Pad::Left;
    case 'H': return Pad::Home;
    case 'F': return Pad::End;
    default: return Pad::None;
  }
}

Pad Pad_Of_Tilde(int n) {
  switch (n) {
    // Terminals differ in the numbers they send for Home and End, so both forms are taken.
    case 1:
    case 7: return Pad::Home;
    case 2: return Pad::Ins;
    case 3: return Pad::Del;
    case 4:
    case 8: return Pad::End;
    case 5: return Pad::PgUp;
    case 6: return Pad::PgDn;
    default: return Pad::None;
  }
}

int Function_Of_Tilde(int n) {
  // The numbers skip 16 and 22, so a plain subtraction would not do: 17 stands at index 5 and is
  // F6, 24 is F12.
  static const int numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i)
    if (numbers[i] == n) return i + 1;
  return 0;
}

DecodeResult Scan_Event(uint8_t scan, RawInput& event) {
  // 0 stands for a key without a scan code; its bytes are consumed but give no event.
  if (scan == 0) return DecodeResult::Nothing;
  event = Extended(scan);
  return DecodeResult::Event;
}

DecodeResult Mouse_Event(int button, bool press, RawInput& event) {
  if (!press || (button & 32)) return DecodeResult::Nothing;  // releases and motion
  if (button & 128) return DecodeResult::Nothing;             // back, forward and further buttons
  if (button & 64) {
    // The low two bits are the direction: 64 gives -1, 65 gives 1, while 66 and 67 are dropped.
    const int wheel = button & 3;
    if (wheel > 1) return DecodeResult::Nothing;
    event = {RawKind::Mouse, 0, 0, static_cast<int8_t>(wheel == 0 ? -1 : 1)};
    return DecodeResult::Event;
  }
  // Only the low two bits count, so the modifier bits 4, 8 and 16 do no harm: 18 is the right
  // button with Ctrl held.
  switch (button & 3) {
    case 0: event = {RawKind::Mouse, 0, Mouse_Left_Button, 0}; return DecodeResult::Event;
    case 2: event = {RawKind::Mouse, 0, Mouse_Right_Button, 0}; return DecodeResult::Event;
    default: return DecodeResult::Nothing;  // middle button, X10 release
  }
}

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values;
  // -1 marks a number left out: ";5" gives -1 and 5. An empty text gives a single -1, so callers
  // can rely on p[0].
  int value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // The cap keeps a long run of digits from overflowing the int; the largest value before it
      // is 100009.
      if (value > 10000) value = 10000;
    } else if (c == ';') {
      values.push_back(value);
      value = -1;
    }
  }
  values.push_back(value);
  return values;
}

// ESC [ ... : bytes[0..1] are ESC '['.
DecodeResult Decode_Csi(std::string_view bytes, bool allComplete, RawInput& event, size_t& used) {
  // The Linux console's F1..F5: ESC [ [ A..E.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) {
      if (!allComplete) return DecodeResult::Incomplete;
      used = 3;
      return DecodeResult::Nothing;
    }
    // The letter has no parameters here, so the length is fixed: ESC [ [ C is F3.
    used = 4;
    if (bytes[3] >= 'A' && bytes[3] <= 'E') return Scan_Event(Function_Scan(bytes[3] - 'A' + 1, 0), event);
    return DecodeResult::Nothing;
  }
  // X10 mouse report: ESC [ M b x y.
  if (bytes.size() >= 3 && bytes[2] == 'M') {
    if (bytes.size() < 6) {
      if (!allComplete) return DecodeResult::Incomplete;
      used = bytes.size();
      return DecodeResult::Nothing;
    }
    used = 6;
    // The button is sent with 32 added: a byte of 34 gives 2, the right button. Low bits of 3 mean
    // a release, which does not say which button it was. The two position bytes are consumed but
    // not looked at.
    const int button = static_cast<uint8_t>(bytes[3]) - 32;
    return Mouse_Event(button, (button & 3) != 3, event);
  }
  // Looks for the final byte, the first one outside 0x20 to 0x3F. In ESC [ 1 ; 5 C that is the C
  // at index 5, so used becomes 6 and the parameters are "1;5".
  size_t i = 2;
  // rxvt ends its shifted keys with '$', an intermediate byte elsewhere.
  while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) >= 0x20 && static_cast<uint8_t>(bytes[i]) <= 0x3F &&
         bytes[i] != '$')
    ++i;
  if (i >= bytes.size()) {
    if (!allComplete) return DecodeResult::Incomplete;
    used = bytes.size();
    return DecodeResult::Nothing;
  }
  const char final_byte = bytes[i];
  used = i + 1;
  const std::string_view params = bytes.substr(2, i - 2);
  if (!params.empty() && params[0] == '<') {  // SGR mouse report
    if (final_byte != 'M' && final_byte != 'm') return DecodeResult::Nothing;
    // Only the button number is used; the position after it is ignored.
    const std::vector<int> p = Parameters(params.substr(1));
    return Mouse_Event(p[0] < 0 ? 0 : p[0], final_byte == 'M', event);
  }
  const std::vector<int> p = Parameters(params);
  // A first number left out counts as 1, so ESC [ A is decoded like ESC [ 1 A.
  const int first = p[0] < 0 ? 1 : p[0];
  // The parameter is the modifier bits plus 1: "1;5" gives 4, which is Ctrl, and with the final
  // byte C that is Ctrl-Right.
  int mods = p.size() >= 2 && p[1] > 1 ? p[1] - 1 : 0;
  if (final_byte == '$') mods |= Shift;  // rxvt: Shift and Ctrl as the final byte
  if (final_byte == '^') mods |= Ctrl;
  if (final_byte == '~' || final_byte == '$' || final_byte == '^') {
    // The pad keys use 1 to 8 and the function keys 11 to 24, so no number fits both. ESC [ 15 ; 2
    // ~ is F5 with Shift, scan code 84 + 4 = 88.
    if (const Pad key = Pad_Of_Tilde(first); key != Pad::None) return Scan_Event(Pad_Scan(key, mods), event);
    return Scan_Event(Function_Scan(Function_Of_Tilde(first), mods), event);
  }
  if (final_byte == 'Z') return Scan_Event(Scan_Shift_Tab, event);
  // P to S are F1 to F4: ESC [ 1 ; 3 P is F1 with Alt, scan code 104.
  if (final_byte >= 'P' && final_byte <= 'S') return Scan_Event(Function_Scan(final_byte - 'P' + 1, mods), event);
  // A letter that is no pad key ends as scan code 0, so the whole sequence is swallowed and leaves
  // no stray characters behind.
  return Scan_Event(Pad_Scan(Pad_Of_Letter(final_byte), mods), event);
}

// ESC O x: bytes[0..1] are ESC 'O'.
DecodeResult Decode_Ss3(std::string_view bytes, bool allComplete, RawInput& event, size_t& used) {
  if (bytes.size() < 3) {
    if (!allComplete) return DecodeResult::Incomplete;
    // Nothing followed in time, so the two bytes are a key press of their own and not the start of
    // a sequence.
    used = 2;
    return Scan_Event(Alt_Scan('o'), event);  // Alt-O
  }
  used = 3;
  const char c = bytes[2];
  if (c >= 'P' && c <= 'S') return Scan_Event(Function_Scan(c - 'P' + 1, 0), event);
  if (const Pad key = Pad_Of_Letter(c); key != Pad::None) return Scan_Event(Pad_Scan(key, 0), event);
  switch (c) {  // rxvt's Ctrl-arrows, the keypad in application mode
    // Up and Down use the numbers that Pad_Scan gives them with Ctrl.
    case 'a': return Scan_Event(141, event);
    case 'b': return Scan_Event(145, event);
    case 'c': return Scan_Event(Scan_Ctrl_Right, event);
    case 'd': return Scan_Event(Scan_Ctrl_Left, event);
    case 'M': event = Character(13); return DecodeResult::Event;
    case 'j': event = Character('*'); return DecodeResult::Event;
    case 'k': event = Character('+'); return DecodeResult::Event;
    case 'l': event = Character(','); return DecodeResult::Event;
    case 'm': event = Character('-'); return DecodeResult::Event;
    case 'n': event = Character('.'); return DecodeResult::Event;
    case 'o': event = Character('/'); return DecodeResult::Event;
    default:
      if (c >= 'p' && c <= 'y') {
        // The letters p to y stand for the digits in order: w gives '7'.
        event = Character(static_cast<uint8_t>('0' + (c - 'p')));
        return DecodeResult::Event;
      }
      return DecodeResult::Nothing;
  }
}

DecodeResult Decode_Escape(std::string_view bytes, bool allComplete, RawInput& event, size_t& used) {
  // A lone Esc may be the start of a sequence whose rest is still on its way, so it becomes the
  // Esc key only once the caller has waited in vain.
  if (bytes.size() < 2) {
    if (!allComplete) return DecodeResult::Incomplete;
    used = 1;
    event = Character(27);
    return DecodeResult::Event;
  }
  if (bytes[1] == '[') return Decode_Csi(bytes, allComplete, event, used);
  if (bytes[1] == 'O') return Decode_Ss3(bytes, allComplete, event, used);
  // Comes after the tests for '[' and 'O', since those two start longer sequences. ESC x gives
  // scan code 45.
  if (const uint8_t scan = Alt_Scan(bytes[1]); scan != 0) {
    used = 2;
    return Scan_Event(scan, event);
  }
  // Alt with Space is a blank on the PC; Alt with Enter, Backspace, Tab or a
  // punctuation key has a scan code Get_Key swallows. Taken apart they would
  // be an Esc (which leaves a form unsaved) and a stray key.
  const uint8_t next = static_cast<uint8_t>(bytes[1]);
  if (next == ' ') {
    used = 2;
    event = Character(' ');
    return DecodeResult::Event;
  }
  if ((next > ' ' && next < 0x7F) || next == '\r' || next == '\t' || next == 0x7F || next == 0x08) {
    // Both bytes are consumed without an event, so the second one is not read as a key.
    used = 2;
    return DecodeResult::Nothing;
  }
  // Esc followed by anything else: the Esc key; the rest is read next.
  used = 1;
  event = Character(27);
  return DecodeResult::Event;
}

DecodeResult Decode_Utf8(std::string_view bytes, bool allComplete, RawInput& event, size_t& used) {
  const uint8_t lead = static_cast<uint8_t>(bytes[0]);
  size_t length;
  char32_t u;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    u = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    u = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    u = lead & 0x07;
  } else {
    // A byte that cannot start a character, such as a stray continuation byte, is dropped alone,
    // and decoding goes on with the next one.
    used = 1;
    return DecodeResult::Nothing;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) {
      if (!allComplete) return DecodeResult::Incomplete;
      used = i;
      return DecodeResult::Nothing;
    }
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) {
      // Stops before the byte that does not belong, so it is decoded by itself next: after C3 41
      // only C3 is lost and the A still arrives.
      used = i;
      return DecodeResult::Nothing;
    }
    // Each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    u = (u << 6) | (b & 0x3F);
  }
  used = length;
  const int c = CodePageByteOf(BoardCodePage(), u);
  if (c < 0) return DecodeResult::Nothing;  // not in the code page: dropped
  event = Character(static_cast<uint8_t>(c));
  return DecodeResult::Event;
}

}  // namespace

DecodeResult Decode_Terminal_Input(std::string_view bytes, bool allComplete, RawInput& event, size_t& used) {
  // Needs at least one byte; Terminal_Read sees to that by reading more while its buffer is empty.
  const uint8_t b = static_cast<uint8_t>(bytes[0]);
  if (b == Esc) return Decode_Escape(bytes, allComplete, event, used);
  if (b >= 0x80) return Decode_Utf8(bytes, allComplete, event, used);
  used = 1;
  if (b == 0) return DecodeResult::Nothing;  // Ctrl-Space: no PC key code
  event = Character(b == 0x7F ? 8 : b);      // the Backspace key sends DEL
  return DecodeResult::Event;
}
