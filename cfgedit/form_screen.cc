/*
 * Paints the texts around the form's input fields and blanks the screen. The labels come from
 * kFormFields, the table that also places the inputs, so both share their rows. Later calls
 * overwrite parts of earlier ones, which makes the order inside each function matter.
 */
#include "cfgedit/form_screen.h"

#include "cfgedit/settings_form.h"
#include "shared/text.h"
#include "shared/version.h"
#include "textui/screen.h"

namespace {

constexpr uint8_t kBlack = 0, kBlue = 1, kRed = 4, kMagenta = 5, kLightGrey = 7, kYellow = 14, kWhite = 15;

}  // namespace

const char* const kTitleText = " " QZ_CFG_PROGRAM_TEXT ", Configuration Utility for " QZ_VESKA_PROGRAM_TEXT " ";

std::string CreditLine() { return " Linux edition: edits the configuration file read by QZ-VESKA "; }

void PaintTitle() {
  Write_Centred(1, kWhite, kRed, kTitleText);
  Write_Centred(2, kWhite, kRed, CreditLine());
}

void PaintFormLabels() {
  // Labels start at column 1; the table's column belongs to the input. The first label is 31
  // characters long and its input starts at column 33.
  for (const FormFieldLayout& field : kFormFields) Write_At(1, field.row, kYellow, kBlack, field.label);
  Write_Centred(21, kYellow, kRed, " Press F9 to setup which conferences to be included/excluded!!  ");
  // Repaints the key name in white over the hint just written. F9 is the hint's eighth character,
  // so column 15 fits only while the hint starts at column 8; rewording it can shift that.
  Write_At(15, 21, kWhite, kRed, "F9");
  Write_Centred(22, kYellow, kRed, " Press F10 to setup which filedirs to be included/excluded!! ");
  Write_At(17, 22, kWhite, kRed, "F10");
}

void PaintHelpLines() {
  Clear_Line(24, kBlue, kLightGrey);
  Clear_Line(25, kBlue, kLightGrey);
  Write_At(2, 24, kBlue, kLightGrey, "^Q-Abort");
  Write_At(12, 24, kBlue, kLightGrey, "^Z-Save");
  Write_At(21, 24, kBlue, kLightGrey, "^Y-Erase current field");
  Write_At(47, 24, kBlue, kLightGrey, "^E-Erase ALL fields");
  // InsertIndicator in settings_form.cc rewrites these same three cells, so both positions must
  // change together.
  Write_At(76, 24, kRed, kLightGrey, "Ins");
  Write_At(2, 25, kMagenta, kLightGrey, std::string{'\x18', '\x19', '\x1b', '\x1a'});
  Write_At(7, 25, kBlue, kLightGrey, "-Select field");
  Write_At(23, 25, kBlue, kLightGrey, "Home-Beginning of field");
  Write_At(48, 25, kBlue, kLightGrey, "End-End of field");
}

void ClearWholeScreen() {
  Fill_Area(1, 1, Screen_Columns, Screen_Rows, kLightGrey, kBlack);
  Set_Cursor_Position(1, 1);
}
