// Editing inside one field: picture positions, the cursor, typing in insert
// and overtype mode, deleting, and the field's text as shown on screen.
//
// The cursor column always follows CursorPos. In a left-justified field the
// k-th character of Text sits on the k-th input position; in a
// right-justified field the last character sits on the last input position,
// so CursorPos p of a text of length L is input position Capacity - L + p.
#include <algorithm>
#include <cstdint>
#include <string>

#include "shared/text.h"
#include "textui/form_engine.h"
#include "textui/form_engine_internal.h"

// Other picture characters are literals, shown as they are and skipped by the cursor: "##-##" has
// 4 input positions on 5 columns.
bool Is_Input_Char(char pictureChar) {
  return pictureChar == '#' || pictureChar == '@' || pictureChar == '*' || pictureChar == '!';
}

unsigned Count_Input_Positions(const std::string& picture) {
  unsigned count = 0;
  for (char c : picture)
    if (Is_Input_Char(c)) ++count;
  return count;
}

// Only input characters advance the count: in "##-##" the third input position is index 4. A k of
// 0 never matches and gives 0.
unsigned Input_Position_Index(const std::string& picture, unsigned k) {
  unsigned seen = 0;
  for (unsigned i = 0; i < picture.size(); ++i) {
    if (Is_Input_Char(picture[i]) && ++seen == k) return i + 1;
  }
  return 0;
}

// The input position (1..Capacity) the cursor stands on.
static int Cursor_Input_Position(const FieldRecord& f) {
  // Computed as int because the sum can reach 0. With capacity 5 and text "42", CursorPos 2 is
  // position 5 and CursorPos 0 is position 3.
  int pos = f.RightJustify ? int(f.Capacity) - int(f.Text.size()) + f.CursorPos : int(f.CursorPos);
  if (pos < 1) pos = 1;
  if (pos > f.Capacity) pos = f.Capacity;
  return pos;
}

void Update_Cursor_Column(FieldRecord& f) {
  // A field without input positions keeps its cursor on its first column. Otherwise column 10 and
  // picture index 4 give column 13.
  unsigned index = f.Capacity == 0 ? 1 : Input_Position_Index(f.Picture, Cursor_Input_Position(f));
  f.CursorColumn = static_cast<uint8_t>(f.Column - 1 + index);
}

// Left-justified, the cursor goes one past the text but stays on the last position when the field
// is full: with capacity 5, length 3 gives 4 and length 5 gives 5. Right-justified, it stands on
// the last character, or at 0 when the text is empty.
void Place_Cursor_At_End(FieldRecord& f) {
  const unsigned length = f.Text.size();
  if (f.RightJustify) {
    f.CursorPos = static_cast<uint8_t>(length);
  } else if (length == 0) {
    f.CursorPos = 1;
  } else {
    f.CursorPos = static_cast<uint8_t>(std::min<unsigned>(length + 1, f.Capacity));
  }
  Update_Cursor_Column(f);
}

bool Cursor_Right(FieldRecord& f) {
  const unsigned length = f.Text.size();
  // A left-justified cursor may go one past the text, where the next character is appended; a
  // right-justified one stops on the last character.
  const bool allowed = f.CursorPos < f.Capacity && (f.RightJustify ? f.CursorPos < length : f.CursorPos <= length);
  if (!allowed) return false;
  ++f.CursorPos;
  Update_Cursor_Column(f);
  return true;
}

bool Cursor_Left(FieldRecord& f) {
  // A right-justified cursor may step to 0, in front of the text, only while there is room to
  // insert a character there.
  const bool allowed = f.CursorPos > 1 || (f.RightJustify && f.CursorPos == 1 && f.Text.size() < f.Capacity);
  if (!allowed) return false;
  --f.CursorPos;
  Update_Cursor_Column(f);
  return true;
}

void Cursor_Home(FieldRecord& f) {
  while (Cursor_Left(f)) {
  }
}

// Relies on an up-to-date CursorColumn. Outside the picture it gives '\0', which Picture_Accepts
// refuses.
char Picture_Char_Under_Cursor(const FieldRecord& f) {
  const int index = int(f.CursorColumn) - int(f.Column) + 1;
  if (index < 1 || index > int(f.Picture.size())) return '\0';
  return f.Picture[index - 1];
}

std::string Field_Display_Text(const FieldRecord& f, uint8_t fillChar) {
  std::string shown = f.Picture;
  const int length = f.Text.size();
  int k = 0;  // input positions seen
  for (char& cell : shown) {
    if (!Is_Input_Char(cell)) continue;
    ++k;
    // With capacity 5 and a right-justified "42", positions 1 to 3 give -2 to 0 and show the fill
    // character; 4 and 5 show the digits.
    const int textIndex = f.RightJustify ? length - f.Capacity + k : k;  // 1-based
    cell = (textIndex >= 1 && textIndex <= length) ? f.Text[textIndex - 1] : char(fillChar);
  }
  return shown;
}

// ---- Typing ----

static bool Picture_Accepts(char pictureChar, uint8_t c) {
  switch (pictureChar) {
    case '#': return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
    case '@':
      return c == ' ' || c == ',' || c == '.' || c == ':' || c == ';' || (c >= 'A' && c <= 'Z') ||
             (c >= 'a' && c <= 'z');
    case '*':
    case '!': return true;
    default: return false;
  }
}

void Type_Char(FieldRecord& f, uint8_t c) {
  const char pictureChar = Picture_Char_Under_Cursor(f);
  // Raised before the set tests, so Allowed and Excluded see the capital letter.
  if (pictureChar == '!') c = Upper_Char(c);
  // The sets refuse a character silently; a mismatch with the picture beeps.
  if (!Is_Open_Set(f.Allowed) && !f.Allowed.test(c)) return;
  if (!Is_Open_Set(f.Excluded) && f.Excluded.test(c)) return;
  if (!Picture_Accepts(pictureChar, c)) {
    Form_Beep();
    return;
  }
  // Reached only by an accepted character, so a refused key neither erases the old text nor uses
  // up FirstKey. Erasing before the length test lets a full field take the new character.
  if (FormEngine.FirstKey) {
    if (f.EraseOnFirstKey) {
      f.Text.clear();
      Place_Cursor_At_End(f);
    }
    FormEngine.FirstKey = false;
  }
  const char ch = static_cast<char>(c);
  if (FormTable.InsertMode) {
    if (f.Text.size() >= f.Capacity) {
      Form_Beep();
      return;
    }
    if (f.RightJustify) {
      // Moves first, so the character lands after the one under the cursor: "42" at 2 with 7 typed
      // becomes "427" at 3. From 0 it lands in front.
      ++f.CursorPos;
      f.Text.insert(f.Text.begin() + (f.CursorPos - 1), ch);
      Update_Cursor_Column(f);
    } else {
      f.Text.insert(f.Text.begin() + std::min<size_t>(f.CursorPos - 1, f.Text.size()), ch);
      // Must follow the insertion, because Cursor_Right checks against the new length.
      Cursor_Right(f);
    }
    return;
  }
  // Nothing lies under position 0, so even overtype has to insert here: "42" becomes "742", with
  // the cursor on the 7.
  if (f.RightJustify && f.CursorPos == 0) {
    f.Text.insert(f.Text.begin(), ch);
    f.CursorPos = 1;
    Update_Cursor_Column(f);
    return;
  }
  if (f.CursorPos >= 1 && f.CursorPos <= f.Text.size()) {
    f.Text[f.CursorPos - 1] = ch;
  } else if (f.Text.size() < kMaxFieldText) {
    f.Text.push_back(ch);
  }
  Cursor_Right(f);
}

// ---- Deleting ----

void Delete_Left(FieldRecord& f) {
  if (f.CursorPos <= 1) return;
  if (f.RightJustify) {
    // Text and CursorPos shrink together, so the cursor keeps its character and column: "427" at 3
    // becomes "47" at 2, still on the 7.
    if (f.CursorPos - 1u <= f.Text.size()) f.Text.erase(f.CursorPos - 2, 1);
    --f.CursorPos;
    Update_Cursor_Column(f);
  } else {
    // Steps left first, then deletes what is now under the cursor: "ABC" at 4 becomes "AB" at 3.
    Cursor_Left(f);
    if (f.CursorPos <= f.Text.size()) f.Text.erase(f.CursorPos - 1, 1);
  }
}

void Delete_Under(FieldRecord& f) {
  if (f.CursorPos == 0) return;
  if (f.CursorPos <= f.Text.size()) f.Text.erase(f.CursorPos - 1, 1);
  // Offsets the shorter text so that the column stays put: "427" at 2 becomes "47" at 1, the same
  // screen position.
  if (f.RightJustify) --f.CursorPos;
  Update_Cursor_Column(f);
}

// ---- Numbers ----

bool Read_Field_Number(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow. 2147483648 itself passes here
    // because it is valid with a minus sign; the range test below refuses it without one.
    if (n > 2147483648LL) return false;
  }
  if (negative) n = -n;
  if (n > INT32_MAX || n < INT32_MIN) return false;
  value = static_cast<int32_t>(n);
  return true;
}
