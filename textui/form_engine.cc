// The field table and its set-up: creating the fields, the settings and
// hooks, binding variables, loading, storing and drawing fields, and the
// programming errors.
#include "textui/form_engine.h"

#include <new>

#include "shared/dospath.h"
#include "shared/program_exit.h"
#include "shared/text.h"
#include "textui/beep.h"
#include "textui/form_engine_internal.h"
#include "textui/keys.h"
#include "textui/screen.h"

// Fields, colours and hooks of the form. The records point at the program's variables and do not
// own them.
FieldTable FormTable;
// State kept apart from the table: the defaults here survive the table reset in the first
// Create_Fields.
FormEngineState FormEngine;

CharSet Open_Set() {
  CharSet set;
  set.set(0);
  return set;
}

// The whole set is compared, so character 0 together with others is a restriction. A completely
// empty set is one too, and as an allowed set it refuses every character.
bool Is_Open_Set(const CharSet& set) { return set == Open_Set(); }

// Both parts go back together. With TablesCreated left true, the next Create_Fields would skip its
// first-time set-up. Bound variables are not written.
void Reset_Form_Engine() {
  FormTable = FieldTable();
  FormEngine = FormEngineState();
}

void Form_Beep() {
  if (FormTable.Beep) Beep();
}

// ---- Programming errors ----

std::string Field_Error_Text(int code, int value) {
  const std::string n = std::to_string(value);
  switch (code) {
    case 1: return "Error 1: Invalid value of " + n + " in Create_Fields with a MaxInputFields of 14";
    case 2: return "Error 2 : Insufficient Memory on Heap. Available 0. Required " + n;
    case 3: return "Error 3 : Field operation not allowed before before Create_Fields";
    case 4: return "Error 4 : Field ID: " + n + " out of range";
    case 5: return "Error 5 : cannot change fields, invalid target field ID: " + n;
    case 6: return "Error 6 : Invalid X or Y value defined in Add_Field ID: " + n;
    case 7: return "Error 7 : Cannot Add_message before calling Add_Field";
    case 8: return "Error 8 : Cannot Add_Message, invalid Field ID: " + n;
    case 9: return "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: " + n;
    case 10: return "Error 10 : Cannot Dispose_fields, no fields exist";
    case 11: return "Error 11 : Cannot Create_Fields - fields already created, reset with Dispose_fields";
    case 12: return "Error 12 : Use Create_Tables before Activate_Table";
    case 13: return "Error 13 : Cannot Activate_Table - Table outside range";
    default: return "Aborting";
  }
}

// A programming error of the program using the engine: the text on row 12,
// then the program ends after a key press (the key stays unread).
void Field_Error(int code, int value) {
  // Cut to 80 characters from column 1: the text of code 11 has 83 and loses its last three.
  Write_At(1, 12, 0, 7, Field_Error_Text(code, value).substr(0, 80));
  Wait_Key_Pressed();
  EndProgram(1);
}

// Tests FieldsCreated first because FieldCount is 14 even before any field exists, so the range
// test alone would let id 5 through to an empty vector. Callers carry on without a result to
// check, since Field_Error does not return.
static void Check_Id(uint8_t id) {
  if (!FormTable.FieldsCreated) Field_Error(3);
  if (id == 0 || id > FormTable.FieldCount) Field_Error(4, id);
}

// Field numbers start at 1. The checked at() throws for 0 or a number past the end.
FieldRecord& Field_Record(uint8_t id) { return FormTable.Fields.at(id - 1); }

// ---- Set-up ----

void Create_Fields(uint8_t maxInputFields) {
  // First call only: the table is replaced, so colours, hooks and switches set earlier are lost.
  // Later calls keep them.
  if (!FormEngine.TablesCreated) {
    FormTable = FieldTable();
    FormEngine.TablesCreated = true;
    FormEngine.TableCount = 1;
    FormEngine.ActiveTable = 1;
  }
  if (maxInputFields < 1 || maxInputFields > kMaxInputFields) Field_Error(1, maxInputFields);
  try {
    // Replaces every record, so calling again drops the links, texts and bindings of the earlier
    // fields.
    FormTable.Fields.assign(maxInputFields, FieldRecord());
  } catch (const std::bad_alloc&) {
    Field_Error(2, int(maxInputFields * sizeof(FieldRecord)));
  }
  // Set only after the allocation has succeeded; Check_Id relies on both values.
  FormTable.FieldCount = maxInputFields;
  FormTable.FieldsCreated = true;
}

// Copied into a field when it is bound, so a later change does not reach fields already bound.
void Set_Default_Options(uint16_t options) { FormEngine.DefaultOptions = options; }
void Set_Esc_Exit(bool on) { FormTable.EscExit = on; }
void Set_Beep(bool on) { FormTable.Beep = on; }
void Set_Key_Hook(KeyHookProc hook) { FormTable.KeyHook = std::move(hook); }
void Set_Leave_Hook(LeaveHookProc hook) { FormTable.LeaveHook = std::move(hook); }
void Set_Insert_Hook(InsertHookProc hook) { FormTable.InsertHook = std::move(hook); }

void Set_Field_Colors(uint8_t activeFg, uint8_t activeBg, uint8_t inactiveFg, uint8_t inactiveBg, uint8_t messageFg,
                      uint8_t messageBg) {
  FormTable.ActiveFg = activeFg;
  FormTable.ActiveBg = activeBg;
  FormTable.InactiveFg = inactiveFg;
  FormTable.InactiveBg = inactiveBg;
  FormTable.MessageFg = messageFg;
  FormTable.MessageBg = messageBg;
}

void Add_Field(uint8_t id, uint8_t up, uint8_t down, uint8_t previous, uint8_t next, uint8_t column, uint8_t row) {
  Check_Id(id);
  if (column < 1 || column > Screen_Columns || row < 1 || row > Screen_Rows) Field_Error(6, id);
  FieldRecord& f = Field_Record(id);
  // A link to a field that does not exist is ignored.
  if (up <= FormTable.FieldCount) f.UpLink = up;
  // An ignored link keeps its earlier value, which is 0 in a fresh record: with 5 fields, a link
  // to 6 changes nothing.
  if (down <= FormTable.FieldCount) f.DownLink = down;
  if (previous <= FormTable.FieldCount) f.PrevLink = previous;
  if (next <= FormTable.FieldCount) f.NextLink = next;
  // Has to be set before the field is bound, because binding works out the cursor column from it.
  f.Column = column;
  f.Row = row;
}

// Overwrites all five flags, so bits left out are switched off: 5 turns on AllowEmpty and
// RightJustify and clears the other three.
static void Apply_Options(FieldRecord& f, uint16_t options) {
  f.AllowEmpty = options & kOptAllowEmpty;
  f.ZeroBlank = options & kOptZeroBlank;
  f.RightJustify = options & kOptRightJustify;
  f.EraseOnFirstKey = options & kOptEraseOnFirstKey;
  f.AutoAdvance = options & kOptAutoAdvance;
}

static void Apply_Defaults(FieldRecord& f) {
  Apply_Options(f, FormEngine.DefaultOptions);
  f.Allowed = FormEngine.DefaultAllowed;
  f.Excluded = FormEngine.DefaultExcluded;
}

// Keeps the address of variable, which must outlive the use of the field. Two capacities apply:
// StringCapacity cuts the text when it is stored, Capacity counts the positions to type in.
void Set_String_Field(uint8_t id, std::string& variable, unsigned capacity, const std::string& picture) {
  Check_Id(id);
  FieldRecord& f = Field_Record(id);
  f.Kind = kFieldString;
  f.StringVariable = &variable;
  f.StringCapacity = capacity;
  f.WordVariable = nullptr;
  f.Text = variable.substr(0, kMaxFieldText);
  f.Picture = picture.substr(0, 255);
  f.Capacity = Count_Input_Positions(f.Picture);
  Apply_Defaults(f);
  // Comes last, as the cursor depends on the text, the picture, the capacity and RightJustify.
  Place_Cursor_At_End(f);
}

static std::string Word_Text(const FieldRecord& f, uint16_t value) {
  if (value == 0 && f.ZeroBlank) return "";
  return std::to_string(value);
}

void Set_Word_Field(uint8_t id, uint16_t& variable, const std::string& picture, uint16_t minimum, uint16_t maximum) {
  Check_Id(id);
  FieldRecord& f = Field_Record(id);
  f.Kind = kFieldWord;
  // ZeroBlank has to be known before Word_Text runs below, as it decides whether 0 becomes "" or
  // "0".
  Apply_Defaults(f);
  f.WordVariable = &variable;
  f.StringVariable = nullptr;
  f.Text = Word_Text(f, variable);
  f.Picture = picture.empty() ? "#####" : picture.substr(0, 255);
  // A maximum of 0 or one below the minimum means no upper limit: 10 and 5 give the range 10 to
  // 65535.
  f.Maximum = (maximum != 0 && maximum >= minimum) ? maximum : 65535;
  f.Minimum = minimum > f.Maximum ? 0 : minimum;
  f.Capacity = Count_Input_Positions(f.Picture);
  Apply_Defaults(f);
  Place_Cursor_At_End(f);
}

// Call it after the field is bound, since binding puts the defaults back over these settings.
void Set_Field_Options(uint8_t id, uint16_t options, const CharSet& allowed, const CharSet& excluded) {
  FieldRecord& f = Field_Record(id);
  Apply_Options(f, options);
  f.Allowed = allowed;
  if (Is_Open_Set(excluded)) {
    // Clears character 0 as well, so the set no longer counts as open and the full stop is really
    // refused.
    f.Excluded.reset();
    f.Excluded.set('.');
  } else {
    f.Excluded = excluded;
  }
  // ZeroBlank can change a word's text and RightJustify the meaning of CursorPos, so both are
  // rebuilt. Unsaved typing in the field is lost.
  Load_Field(id);
}

// ---- Loading, storing, drawing ----

void Load_Field(uint8_t id) {
  FieldRecord& f = Field_Record(id);
  if (f.Kind == kFieldString && f.StringVariable) f.Text = f.StringVariable->substr(0, kMaxFieldText);
  if (f.Kind == kFieldWord && f.WordVariable) f.Text = Word_Text(f, *f.WordVariable);
  Place_Cursor_At_End(f);
}

void Store_Field(uint8_t id) {
  FieldRecord& f = Field_Record(id);
  // Only the variable gets the shortened text: "ABCDE" with a capacity of 3 stores "ABC" and
  // leaves Text alone.
  if (f.Kind == kFieldString && f.StringVariable) *f.StringVariable = f.Text.substr(0, f.StringCapacity);
  if (f.Kind == kFieldWord && f.WordVariable) {
    int32_t value = 0;
    // Text that is no number stores 0. An empty one does too, so a zero shown blank comes back as
    // zero.
    if (!Read_Field_Number(f.Text, value)) value = 0;
    *f.WordVariable = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
  }
}

void Format_Field(uint8_t id, bool active) {
  const FieldRecord& f = Field_Record(id);
  if (active) {
    Write_At(f.Column, f.Row, FormTable.ActiveFg, FormTable.ActiveBg, Field_Display_Text(f, FormTable.FillChar));
    Goto_Cursor(f.CursorColumn, f.Row);
  } else {
    Write_At(f.Column, f.Row, FormTable.InactiveFg, FormTable.InactiveBg, Field_Display_Text(f, FormTable.FillChar));
  }
}

void Show_All_Fields() {
  // Draws every field as inactive, so the active one has to be drawn afterwards. FieldCount is at
  // most 14, so the 8-bit counter cannot wrap.
  for (uint8_t id = 1; id <= FormTable.FieldCount; ++id) Format_Field(id, false);
  FormTable.FieldsShown = true;
}

// Clears the editing buffer only: the variable keeps its value until Store_Field, and the screen
// until the next Format_Field.
void Erase_Field(uint8_t id) {
  FieldRecord& f = Field_Record(id);
  f.Text.clear();
  Place_Cursor_At_End(f);
}

// ---- Files ----

// A name ending in a separator has no entry name to search for: nothing is
// found, even when the folder exists.
bool File_Exists(const std::string& path) {
  // The test for empty must come first, as back() is undefined on an empty string.
  if (path.empty() || path.back() == '\\' || path.back() == '/') return false;
  return !ResolveExisting(path).empty();
}
