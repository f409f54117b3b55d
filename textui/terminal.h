// The terminal that stands in for the PC text screen and keyboard: the
// renderer shows the screen memory through ncurses, the input turns the
// terminal's key sequences, UTF-8 text and mouse reports into raw events.
#pragma once

// Takes over the terminal: refuses a terminal smaller than 80 x 25 (or no
// terminal) with a message on standard error naming programName and exit
// code 1 (EndProgram) before anything is drawn. Installs the restore on
// exit, signals and crashes, attaches the renderer (Display_Refresh,
// Bell_Output) and makes the terminal the key source.
void Terminal_Open(const char* programName);
// Gives the terminal back exactly as it was found. Safe to call twice.
void Terminal_Close();
// Draws the cells changed since the last call and places the cursor.
void Terminal_Refresh();
