// The form field engine: a table of up to 14 input fields on the screen,
// each bound to a variable of the program (strings and 16-bit words), edited
// with the engine's keys, checked against its limits with prompts on the
// message row, and written back when the field is left or the form accepted.
//
// Set-up order: Create_Fields, the settings and hooks, then per field
// Add_Field followed by Set_String_Field or Set_Word_Field (and optionally
// Set_Field_Options); then Process_Fields runs the form until it ends.
#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A set of the 256 character codes. The open set (only character 0) means
// "no restriction"; any other set is a restricted set.
using CharSet = std::bitset<256>;
CharSet Open_Set();
bool Is_Open_Set(const CharSet& set);

// Work a hook asks of the engine through its action byte.
constexpr uint8_t kActionNone = 0;
constexpr uint8_t kActionReloadField = 1;    // reload the current field from its variable
constexpr uint8_t kActionReloadAll = 2;      // reload and redisplay every field
constexpr uint8_t kActionReloadAllEnd = 99;  // as 2, then end Process_Fields

// Field kinds.
constexpr uint8_t kFieldUnbound = 0;
constexpr uint8_t kFieldString = 1;
constexpr uint8_t kFieldWord = 3;

// Option word bits of Set_Default_Options and Set_Field_Options.
constexpr uint16_t kOptAllowEmpty = 1;
constexpr uint16_t kOptZeroBlank = 2;
constexpr uint16_t kOptRightJustify = 4;
constexpr uint16_t kOptEraseOnFirstKey = 8;
constexpr uint16_t kOptAutoAdvance = 16;

constexpr uint8_t kMaxInputFields = 14;
constexpr unsigned kMaxFieldText = 80;

// Hooks. Every parameter but InsertHook's is passed by reference.
using KeyHookProc = std::function<void(uint8_t& key, uint8_t& field, uint8_t& action)>;
using LeaveHookProc = std::function<void(uint8_t& field, uint8_t& action)>;
using EnterHookProc = std::function<void(uint8_t& field, uint8_t& action)>;
using InsertHookProc = std::function<void(bool insertOn)>;

struct FieldRecord {
  uint8_t UpLink = 0, DownLink = 0, PrevLink = 0, NextLink = 0;  // 0 ends the form
  uint8_t Column = 0, Row = 0;                                   // screen position of the first picture position
  uint8_t CursorColumn = 0;                                      // screen column of the cursor while edited
  uint8_t CursorPos = 0;  // index in Text under the cursor, 1-based (0: left of a right-justified text)
  uint8_t Capacity = 0;   // number of input positions in Picture
  std::string Text;       // editing buffer, at most 80 characters
  std::string Picture;    // one character per screen position
  bool RightJustify = false;
  bool AllowEmpty = false;
  bool ZeroBlank = false;
  bool EraseOnFirstKey = false;
  bool AutoAdvance = false;
  CharSet Allowed = Open_Set();
  CharSet Excluded = Open_Set();
  uint8_t Kind = kFieldUnbound;
  std::string* StringVariable = nullptr;  // Kind String: the bound variable
  unsigned StringCapacity = 255;          // and its declared capacity
  uint16_t* WordVariable = nullptr;       // Kind Word: the bound variable
  uint16_t Maximum = 0, Minimum = 0;      // limits of a Word field
};

struct FieldTable {
  std::vector<FieldRecord> Fields;  // field number k is Fields[k - 1]
  uint8_t ActiveFg = 15, ActiveBg = 1;
  uint8_t InactiveFg = 1, InactiveBg = 7;
  uint8_t MessageFg = 14, MessageBg = 4;
  uint8_t FieldCount = 14;
  uint8_t CurrentField = 1;
  bool EscExit = false;
  bool FieldsCreated = false;
  bool FieldsShown = false;
  bool Beep = false;
  uint8_t FillChar = 249;
  uint8_t MessageRow = 23;
  bool InsertMode = true;
  LeaveHookProc LeaveHook;    // empty = does nothing
  EnterHookProc EnterHook;    // empty = does nothing
  KeyHookProc KeyHook;        // empty = does nothing
  InsertHookProc InsertHook;  // empty = Insert_Cursor when on, Normal_Cursor when off
  uint8_t AcceptKey = 26;     // ^Z
};

// Engine-wide state, one instance.
struct FormEngineState {
  uint16_t DefaultOptions = kOptAllowEmpty | kOptZeroBlank;
  CharSet DefaultAllowed = Open_Set();
  CharSet DefaultExcluded = Open_Set();
  uint8_t ActiveTable = 1;
  bool TablesCreated = false;
  uint8_t TableCount = 0;
  bool FirstKey = true;
  bool Done = false;
  uint8_t LastKey = 0;
};

extern FieldTable FormTable;
extern FormEngineState FormEngine;

// Puts the engine back to the state before the first Create_Fields (tests).
void Reset_Form_Engine();

void Create_Fields(uint8_t maxInputFields);
void Set_Default_Options(uint16_t options);
void Set_Esc_Exit(bool on);
void Set_Beep(bool on);
void Set_Key_Hook(KeyHookProc hook);
void Set_Leave_Hook(LeaveHookProc hook);
void Set_Insert_Hook(InsertHookProc hook);
void Set_Field_Colors(uint8_t activeFg, uint8_t activeBg, uint8_t inactiveFg, uint8_t inactiveBg, uint8_t messageFg,
                      uint8_t messageBg);
void Add_Field(uint8_t id, uint8_t up, uint8_t down, uint8_t previous, uint8_t next, uint8_t column, uint8_t row);
// Binds a string variable of the given declared capacity: storing cuts the
// text to it. An empty picture gives a field without input positions.
void Set_String_Field(uint8_t id, std::string& variable, unsigned capacity, const std::string& picture);
// Binds a 16-bit word; an empty picture is "#####"; minimum 0 and maximum 0
// give the limits 0 to 65535.
void Set_Word_Field(uint8_t id, uint16_t& variable, const std::string& picture, uint16_t minimum, uint16_t maximum);
// An open excluded set makes the field exclude the full stop.
void Set_Field_Options(uint8_t id, uint16_t options, const CharSet& allowed, const CharSet& excluded);
void Process_Fields(uint8_t startField);

// True when a directory search for path finds a file or a directory.
bool File_Exists(const std::string& path);

// The text of a programming error; Field_Error shows it on row 12 in black
// on light grey, waits for a key and ends the program with exit code 1.
std::string Field_Error_Text(int code, int value);
[[noreturn]] void Field_Error(int code, int value = 0);

// Pieces of the engine, exposed for the program and its tests.
FieldRecord& Field_Record(uint8_t id);
void Load_Field(uint8_t id);
void Store_Field(uint8_t id);
uint8_t Validate_Field(uint8_t id);  // 0 passes, 1 fails, 2 fails and reloaded
void Format_Field(uint8_t id, bool active);
void Show_All_Fields();
void Erase_Field(uint8_t id);
