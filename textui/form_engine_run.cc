// Running a form: the key loop, the key table, moving between fields,
// validation with its prompts, acceptance and the hooks' actions.
#include <cstdint>
#include <string>

#include "shared/text.h"
#include "textui/form_engine.h"
#include "textui/form_engine_internal.h"
#include "textui/keys.h"
#include "textui/screen.h"

// Runs one form from its first key until something sets FormEngine.Done. Process_Fields picks the
// starting field and calls Process_Key in a loop. Each key passes the key hook, then the accept
// key or the field's Allowed set, and then Dispatch_Key, which edits the current field or moves to
// another. Leaving a field or accepting the form validates and stores the current field first. All
// steps share FormTable.CurrentField and FormEngine.Done, so code that follows a hook or a move
// must look at both again.
static const char* const kInvalidNumberPrompt = "Invalid number - press any key ... and make correction!";
static const char* const kEraseAllPrompt = "Erase all entries!  Are you sure? (Y/N)";

constexpr uint8_t kKeyEsc = 27;

uint8_t Form_Prompt(const std::string& text) {
  uint8_t key = 0;
  Prompt_Message(1, FormTable.MessageRow, FormTable.MessageFg, FormTable.MessageBg,
                 Centre_String(text.substr(0, 80), 80, ' '), key);
  return key;
}

// Looked up on each call, so it follows CurrentField; a reference taken before a move still names
// the field that was left.
static FieldRecord& Current() { return Field_Record(FormTable.CurrentField); }

static void Show_Current(bool active) { Format_Field(FormTable.CurrentField, active); }

// The work a hook asked for. The current field is redrawn in active colours
// while it is being edited, in inactive ones while it is being left.
static void Apply_Action(uint8_t action, bool currentActive) {
  switch (action) {
    case kActionReloadField:
      Load_Field(FormTable.CurrentField);
      Show_Current(currentActive);
      break;
    case kActionReloadAll:
    case kActionReloadAllEnd:
      for (uint8_t id = 1; id <= FormTable.FieldCount; ++id) Load_Field(id);
      Show_All_Fields();
      Show_Current(currentActive);
      if (action == kActionReloadAllEnd) FormEngine.Done = true;
      break;
    default: break;
  }
}

// ---- Validation ----

static uint8_t Refuse(uint8_t id, const std::string& prompt) {
  Form_Beep();
  // Esc drops the typed text by loading the field again. Both results are non-zero, so callers
  // stay in the field either way.
  if (Form_Prompt(prompt) == kKeyEsc) {
    Load_Field(id);
    return 2;
  }
  return 1;
}

// Returns 0 when the text is acceptable; otherwise the user has already been prompted. Only
// kFieldWord fields are checked, and both limits are inclusive: with 1 to 10, 10 passes and 11 is
// refused.
uint8_t Validate_Field(uint8_t id) {
  const FieldRecord& f = Field_Record(id);
  if (f.Text.empty() && f.AllowEmpty) return 0;
  if (f.Kind != kFieldWord) return 0;
  int32_t value = 0;
  if (!Read_Field_Number(f.Text, value)) return Refuse(id, kInvalidNumberPrompt);
  const bool aboveWordText = f.Text.size() > 4 && f.Text > std::string("65535");
  if (value < f.Minimum || value > f.Maximum || aboveWordText) {
    const std::string prompt = "Error value must be in the range " + std::to_string(f.Minimum) + " to " +
                               std::to_string(f.Maximum) + " - press any key & correct";
    return Refuse(id, prompt.substr(0, 80));
  }
  return 0;
}

// ---- Moving between fields ----

static void Check_Target(uint8_t target) {
  // Target 0 passes on purpose: Move_To_Field takes it as the end of the form.
  if (target > FormTable.FieldCount) Field_Error(5, target);
}

static void Move_To_Field(uint8_t target) {
  Check_Target(target);
  const uint8_t leaving = FormTable.CurrentField;
  if (Validate_Field(leaving) != 0) return;
  // Storing comes before the leave hook, so the hook runs after the edit has been handed over.
  Store_Field(leaving);
  Format_Field(leaving, false);

  uint8_t field = leaving, action = kActionNone;
  if (FormTable.LeaveHook) FormTable.LeaveHook(field, action);
  // A hook that changes field overrides the link: moving from 3 to 4, a hook that sets 7 leads to
  // 7, while one that leaves 3 keeps 4.
  if (field != leaving) target = field;
  // CurrentField is still the field being left here, so a reload acts on that one, in inactive
  // colours.
  Apply_Action(action, false);
  if (FormEngine.Done) return;
  if (target == 0) {
    FormEngine.Done = true;
    return;
  }
  // The enter hook may send the cursor on; each new target is entered in turn.
  for (;;) {
    Check_Target(target);
    if (target == 0) {
      FormEngine.Done = true;
      return;
    }
    FormTable.CurrentField = target;
    // Starts equal to target, so a missing or passive hook ends the loop after one pass. Fields
    // merely passed through get no validation, storing or leave hook.
    uint8_t next = target;
    action = kActionNone;
    if (FormTable.EnterHook) FormTable.EnterHook(next, action);
    Apply_Action(action, true);
    if (FormEngine.Done) return;
    if (next == target) break;
    target = next;
  }
  Show_Current(true);
}

// ---- Whole-form keys ----

static void Accept() {
  // Only the current field is checked here; a refusal keeps the form running.
  if (Validate_Field(FormTable.CurrentField) != 0) return;
  Store_Field(FormTable.CurrentField);
  FormEngine.Done = true;
}

static void Erase_All_Fields() {
  Form_Beep();
  if (Upper_Char(Form_Prompt(kEraseAllPrompt)) != 'Y') return;
  for (uint8_t id = 1; id <= FormTable.FieldCount; ++id) Erase_Field(id);
  Show_All_Fields();
  FormTable.CurrentField = 1;
}

static void Toggle_Insert_Mode() {
  FormTable.InsertMode = !FormTable.InsertMode;
  // An InsertHook replaces the cursor change below, so it has to show the mode itself.
  if (FormTable.InsertHook) {
    FormTable.InsertHook(FormTable.InsertMode);
  } else if (FormTable.InsertMode) {
    Insert_Cursor();
  } else {
    Normal_Cursor();
  }
}

// A key that types a character: the printable codes and the national
// letters of the key table, whatever key gave them (Alt-9 gives 134, the
// code of a-ring). Codes 128 to 133 are typed letters only when they came
// from a character key (as extended codes they are the mouse), and 143 only
// then too (as an extended code it is Shift-Tab).
static bool Is_Typed_Key(uint8_t key, bool extended) {
  if (key >= 32 && key <= 126) return true;
  if ((key >= 128 && key <= 133) || key == 143) return !extended;
  return key == 134 || key == 145 || key == 146 || key == 155 || key == 157;
}

// The key table, first matching row wins.
static void Dispatch_Key(uint8_t key, bool extended) {
  // Without the extended test a typed character 132 would count as the right button, because the
  // Esc branch comes before the typed characters.
  const bool mouse = extended && key >= Key_Mouse_Up && key <= Key_Mouse_Left_Button;
  FieldRecord& f = Current();
  if (key == kKeyEsc || (mouse && key == Key_Mouse_Right_Button)) {
    // Leaves without validating or storing the current field; fields left earlier have already
    // been stored.
    if (FormTable.EscExit) {
      FormEngine.Done = true;
    } else {
      Form_Beep();
    }
  } else if (Is_Typed_Key(key, extended)) {
    Type_Char(f, key);
  } else if (key == 9 || key == 13 || key == Key_Ctrl_Right ||
             (mouse && (key == Key_Mouse_Right || key == Key_Mouse_Left_Button))) {
    // A NextLink of 0 ends the form, once the field has passed validation.
    Move_To_Field(f.NextLink);
  } else if (key == Key_Ctrl_Left || (mouse && key == Key_Mouse_Left) || (extended && key == Key_Shift_Tab)) {
    Move_To_Field(f.PrevLink);
  } else if (key == 8) {
    Delete_Left(f);
  } else if (key == Key_Del) {
    Delete_Under(f);
  } else if (key == Key_Left) {
    Cursor_Left(f);
  } else if (key == Key_Right) {
    Cursor_Right(f);
  } else if (key == Key_Up || (mouse && key == Key_Mouse_Up)) {
    Move_To_Field(f.UpLink);
  } else if (key == Key_Down || (mouse && key == Key_Mouse_Down)) {
    Move_To_Field(f.DownLink);
  } else if (key == 25) {
    Erase_Field(FormTable.CurrentField);
  } else if (key == 5) {
    Erase_All_Fields();
  } else if (key == Key_Ins) {
    Toggle_Insert_Mode();
  } else if (key == Key_Home) {
    Cursor_Home(f);
  } else if (key == Key_End) {
    Place_Cursor_At_End(f);
  } else {
    Form_Beep();
  }
}

static void Process_Key() {
  const uint8_t startField = FormTable.CurrentField;
  uint8_t key = Get_Key();
  // Copied at once, because a prompt reads its own key through Get_Key and overwrites
  // Extended_Key.
  const bool extended = Extended_Key;

  uint8_t field = FormTable.CurrentField, action = kActionNone;
  if (FormTable.KeyHook) FormTable.KeyHook(key, field, action);
  Apply_Action(action, true);
  // This move is validated like any other. The key is still handled afterwards, in whichever field
  // is then current, unless the hook set it to 0.
  if (!FormEngine.Done && field != FormTable.CurrentField) Move_To_Field(field);

  if (key == FormTable.AcceptKey) {
    Accept();
  } else if (!Is_Open_Set(Current().Allowed) && !Current().Allowed.test(key)) {
    Form_Beep();
    return;
  }
  if (key != 0 && !FormEngine.Done) Dispatch_Key(key, extended);

  Show_Current(true);
  FormEngine.FirstKey = FormTable.CurrentField != startField;
  const FieldRecord& f = Current();
  // Advances when a typed character has just filled the field: with Capacity 5, text size and
  // CursorPos must both be 5. FirstKey rules out a key that already changed fields.
  if (!FormEngine.Done && !FormEngine.FirstKey && f.AutoAdvance && f.CursorPos == f.Capacity &&
      f.Text.size() == f.Capacity && FormTable.InsertMode && key >= 32 && key <= 126) {
    Move_To_Field(f.NextLink);
  }
  FormEngine.LastKey = key;
}

void Process_Fields(uint8_t startField) {
  if (!FormTable.FieldsCreated) Field_Error(3);
  if (!FormTable.FieldsShown) Show_All_Fields();
  // A startField outside 1 to FieldCount, such as 0, keeps the present CurrentField.
  if (startField >= 1 && startField <= FormTable.FieldCount) FormTable.CurrentField = startField;
  Show_Current(true);
  // Must be cleared before the loop, since an earlier run leaves it true.
  FormEngine.Done = false;
  FormEngine.FirstKey = true;
  Insert_Cursor();
  while (!FormEngine.Done) Process_Key();
}
