// Terminal input bytes to key codes: the sequences of xterm, tmux, rxvt and
// the Linux console, UTF-8 to the chosen code page, mouse reports.
#include <gtest/gtest.h>

#include <string>

#include "shared/codepage.h"
#include "textui/keys.h"
#include "textui/term_sequences.h"

namespace {

// The code Get_Key makes of the first event of bytes; -1 for no event.
struct Decoded {
  int code = -1;
  bool extended = false;
  // Filled in even when no event results, so the table can also check how many bytes an ignored
  // sequence takes.
  size_t used = 0;
};

// Passes true to say that no more bytes will come, which makes a lone \x1b decode as Esc (27).
// CutSequencesWaitForTheirRest passes false for the same byte and gets Incomplete.
Decoded Decode(const std::string& bytes) {
  RawInput event{};
  Decoded d;
  // d.used goes in by reference, so the early return below still hands back the byte count beside
  // the code -1.
  const DecodeResult r = Decode_Terminal_Input(bytes, true, event, d.used);
  if (r != DecodeResult::Event) return d;
  if (event.Kind == RawKind::Character) {
    d.code = event.Code;
  } else if (event.Kind == RawKind::Extended) {
    uint8_t code = 0;
    // A scan code without a key code leaves -1 while extended becomes true: the key was recognised
    // and swallowed.
    if (Map_Scan_Code(event.Code, code)) d.code = code;
    d.extended = true;
  } else {
    // The wheel is tested before the buttons. A negative Wheel is the upward turn: the report with
    // button 64 has to give 128.
    d.code = event.Wheel < 0 ? 128 : event.Wheel > 0 ? 129 : event.Buttons == Mouse_Left_Button ? 133 : 132;
    d.extended = true;
  }
  return d;
}

// The code page for as long as it lives (qz-cfg's own is 865).
struct UseCodePage {
  explicit UseCodePage(CodePage page) { SetBoardCodePage(page); }
  // Goes back to 437 whatever page was set before, so two of these must not be nested.
  ~UseCodePage() { SetBoardCodePage(CodePage::k437); }
};

struct SequenceCase {
  const char* name;
  // A std::string rather than a char pointer, since the Ctrl-Space row holds a single zero byte
  // that would end a C string.
  std::string bytes;
  int code;
  bool extended;
};

TEST(TerminalSequences, KeysGiveTheCodesOfTheKeyTable) {
  // Must live through the loop: the letter rows hold codes of page 865, such as 155 for o-slash,
  // which page 437 lacks.
  UseCodePage page(CodePage::k865);
  // The Alt-digit rows split their literals because a hex escape takes every hex digit that
  // follows: "\x1b1" would be one oversized escape instead of Esc and the digit 1.
  const SequenceCase cases[] = {
      {"F1 xterm", "\x1bOP", 187, true},
      {"F4 xterm", "\x1bOS", 190, true},
      {"F1 vt220", "\x1b[11~", 187, true},
      {"F1 linux", "\x1b[[A", 187, true},
      {"F5", "\x1b[15~", 191, true},
      {"F6", "\x1b[17~", 192, true},
      {"F8", "\x1b[19~", 194, true},
      {"F9", "\x1b[20~", 195, true},
      {"F10", "\x1b[21~", 196, true},
      {"F11", "\x1b[23~", 139, true},
      {"Shift-F1", "\x1b[1;2P", 212, true},
      {"Ctrl-F9", "\x1b[20;5~", 230, true},
      {"Up", "\x1b[A", 200, true},
      {"Up keypad", "\x1bOA", 200, true},
      {"Down", "\x1b[B", 208, true},
      {"Right", "\x1bOC", 205, true},
      {"Left", "\x1b[D", 203, true},
      {"Home", "\x1b[H", 199, true},
      {"Home keypad", "\x1bOH", 199, true},
      {"Home vt220", "\x1b[1~", 199, true},
      {"Home rxvt", "\x1b[7~", 199, true},
      {"End", "\x1b[F", 207, true},
      {"End vt220", "\x1b[4~", 207, true},
      {"PgUp", "\x1b[5~", 201, true},
      {"PgDn", "\x1b[6~", 209, true},
      {"Ins", "\x1b[2~", 210, true},
      {"Del", "\x1b[3~", 211, true},
      {"Shift-Tab", "\x1b[Z", 143, true},
      {"Ctrl-Left", "\x1b[1;5D", 243, true},
      {"Ctrl-Right", "\x1b[1;5C", 244, true},
      {"Ctrl-Left rxvt", "\x1bOd", 243, true},
      {"Ctrl-Right rxvt", "\x1bOc", 244, true},
      {"Ctrl-Home", "\x1b[1;5H", 247, true},
      {"Ctrl-End", "\x1b[1;5F", 245, true},
      {"Shift-Del rxvt", "\x1b[3$", 211, true},
      {"Ctrl-Home rxvt", "\x1b[7^", 247, true},
      {"Ctrl-F1 rxvt", "\x1b[11^", 222, true},
      {"Shift-Up", "\x1b[1;2A", 200, true},
      {"Ctrl-Up", "\x1b[1;5A", -1, true},
      {"Alt-1",
       "\x1b"
       "1",
       248, true},
      {"Alt-8",
       "\x1b"
       "8",
       255, true},
      {"Alt-9",
       "\x1b"
       "9",
       134, true},
      {"Alt-0",
       "\x1b"
       "0",
       135, true},
      {"Alt-X", "\x1bx", 173, true},
      {"Alt-Q", "\x1bQ", 144, true},
      // Alt with keys whose PC scan codes Get_Key swallows: one swallowed
      // key, not an Esc (which would leave the form unsaved) and a stray key.
      {"Alt-Enter", "\x1b\r", -1, true},
      {"Alt-Backspace", "\x1b\x7f", -1, true},
      {"Alt-Tab", "\x1b\t", -1, true},
      {"Alt-comma", "\x1b,", -1, true},
      {"Alt-semicolon", "\x1b;", -1, true},
      {"Alt-Shift-1", "\x1b!", -1, true},
      {"Alt-Space", "\x1b ", ' ', false},
      {"Esc", "\x1b", 27, false},
      {"Enter", "\r", 13, false},
      {"Tab", "\t", 9, false},
      {"Backspace", "\x7f", 8, false},
      {"Ctrl-H", "\x08", 8, false},
      {"Ctrl-Q", "\x11", 17, false},
      {"Ctrl-Z", "\x1a", 26, false},
      {"a", "a", 'a', false},
      {"o-slash", "\xc3\xb8", 155, false},
      {"O-slash", "\xc3\x98", 157, false},
      {"A-ring", "\xc3\x85", 143, false},
      {"u-umlaut", "\xc3\xbc", 129, false},
      {"e-acute", "\xc3\xa9", 130, false},
      {"a-circumflex", "\xc3\xa2", 131, false},
      {"a-umlaut", "\xc3\xa4", 132, false},
      {"a-grave", "\xc3\xa0", 133, false},
      {"pound", "\xc2\xa3", 156, false},
      {"euro: not in 865", "\xe2\x82\xac", -1, false},
      {"cent: not in 865", "\xc2\xa2", -1, false},
      {"stray byte", "\x80", -1, false},
      {"Ctrl-Space", std::string(1, '\0'), -1, false},
      {"mouse left SGR", "\x1b[<0;10;5M", 133, true},
      {"mouse right SGR", "\x1b[<2;10;5M", 132, true},
      {"wheel up SGR", "\x1b[<64;1;1M", 128, true},
      {"wheel down SGR", "\x1b[<65;1;1M", 129, true},
      {"release SGR", "\x1b[<0;10;5m", -1, false},
      {"motion SGR", "\x1b[<32;10;5M", -1, false},
      {"middle SGR", "\x1b[<1;10;5M", -1, false},
      {"back button SGR", "\x1b[<128;10;5M", -1, false},
      {"forward button SGR", "\x1b[<129;10;5M", -1, false},
      {"mouse left X10", "\x1b[M !!", 133, true},
      {"release X10", "\x1b[M#!!", -1, false},
      {"unknown CSI", "\x1b[99~", -1, true},
  };
  for (const SequenceCase& c : cases) {
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.code, c.code) << c.name;
    // The extended flag counts only for a real code. In rows that expect -1 its value is not
    // compared.
    if (d.code >= 0) {
      EXPECT_EQ(d.extended, c.extended) << c.name;
    }
    // Each row is one whole sequence, so ignored ones must be used up too: "\x1b[99~" has to take
    // all 5 bytes, or its tail would come out as typed characters.
    EXPECT_EQ(d.used, c.bytes.size()) << c.name;
  }
}

TEST(TerminalSequences, CutSequencesWaitForTheirRest) {
  // Each entry is a proper beginning of something longer; "\xe2\x82", for one, is the first two
  // bytes of the three-byte euro sign.
  for (const std::string cut : {"\x1b", "\x1b[", "\x1b[2", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x82", "\x1b[<0;1"}) {
    RawInput event{};
    size_t used = 0;
    EXPECT_EQ(Decode_Terminal_Input(cut, false, event, used), DecodeResult::Incomplete) << cut.size();
  }
}

TEST(TerminalSequences, EscFollowedByAnotherKeyIsTwoKeys) {
  // A control byte such as ^Q does not pair with Esc as Alt. Only one byte is used, so ^Q stays in
  // the input for the next call. Enter, Tab and Backspace do pair, as the key table above shows.
  const Decoded esc = Decode("\x1b\x11");  // Esc, then ^Q
  EXPECT_EQ(esc.code, 27);
  EXPECT_EQ(esc.used, 1u);
  // The second \x1b opens the Up sequence. Using just the first leaves "\x1b[A" whole for the next
  // call.
  const Decoded esc_esc = Decode("\x1b\x1b[A");
  EXPECT_EQ(esc_esc.code, 27);
  EXPECT_EQ(esc_esc.used, 1u);
  // The same two bytes also begin keypad and F1 to F4 sequences, so they mean Alt-O only when the
  // input is known to end here.
  const Decoded alt_o = Decode("\x1bO");  // nothing followed: Alt-O
  EXPECT_EQ(alt_o.code, 152);
}

TEST(TerminalSequences, OnlyTheFirstEventIsTaken) {
  const Decoded d = Decode("\x1b[20~abc");
  EXPECT_EQ(d.code, 195);
  // The five bytes are \x1b, [, 2, 0 and ~; abc stays unread.
  EXPECT_EQ(d.used, 5u);
  // In standard control sequences $ is an intermediate byte with a final byte still to come. Read
  // that way, the letter a would be swallowed as the end of the sequence.
  const Decoded shifted = Decode("\x1b[3$a");  // rxvt's Shift ends with $
  EXPECT_EQ(shifted.code, 211);
  EXPECT_EQ(shifted.used, 4u);
}

// The cases sit where the two pages differ: 155 is the cent sign in 437 and o-slash in 865, and
// 175 is the right guillemet in 437 and the currency sign in 865. A character that the chosen page
// lacks gives -1.
TEST(TerminalSequences, TypedLettersFollowTheChosenCodePage) {
  const struct {
    CodePage page;
    std::string bytes;
    int code;
  } cases[] = {
      {CodePage::k437, "\xc2\xa2", 155}, {CodePage::k437, "\xc3\xb8", -1}, {CodePage::k437, "\xc2\xbb", 175},
      {CodePage::k865, "\xc2\xa4", 175}, {CodePage::k865, "\xc2\xbb", -1}, {CodePage::k865, "\xc3\x98", 157},
  };
  for (const auto& c : cases) {
    // Destroyed at the end of each pass, so every case starts from page 437.
    UseCodePage page(c.page);
    EXPECT_EQ(Decode(c.bytes).code, c.code) << CodePageName(c.page) << " " << c.bytes;
  }
}

}  // namespace
