// Pieces shared by the form engine's source files: cursor steps, typing,
// deleting and the beep. Not for use outside the engine.
#pragma once
#include <cstdint>
#include <string>

#include "textui/form_engine.h"

// The engine's beep: only when Beep is on.
void Form_Beep();

// Picture positions.
bool Is_Input_Char(char pictureChar);
unsigned Count_Input_Positions(const std::string& picture);
// Picture index (1-based) of the k-th input position; 0 when there is none.
unsigned Input_Position_Index(const std::string& picture, unsigned k);

// The cursor column follows CursorPos: recomputed after every change.
void Update_Cursor_Column(FieldRecord& f);
void Place_Cursor_At_End(FieldRecord& f);
bool Cursor_Right(FieldRecord& f);
bool Cursor_Left(FieldRecord& f);
void Cursor_Home(FieldRecord& f);
char Picture_Char_Under_Cursor(const FieldRecord& f);

// The field's text as the screen shows it: exactly as long as the picture.
std::string Field_Display_Text(const FieldRecord& f, uint8_t fillChar);

// Editing keys of the current field.
void Type_Char(FieldRecord& f, uint8_t c);
void Delete_Left(FieldRecord& f);
void Delete_Under(FieldRecord& f);

// Reads a signed 32-bit decimal number: leading blanks, an optional sign,
// digits only. False for an empty text, any other character or an overflow.
bool Read_Field_Number(const std::string& text, int32_t& value);

// Shows a prompt centred on the message row and returns the key pressed.
uint8_t Form_Prompt(const std::string& text);
