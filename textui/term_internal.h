// What the terminal's files share among themselves.
#pragma once
#include <termios.h>
#include <csignal>
#include <string>

#include "textui/keys.h"

// Set by the window-size signal; the renderer redraws when it sees it.
extern volatile sig_atomic_t Terminal_Resized;

// Restores the terminal as found on exit, on the ending signals and on
// crashes (the signal is then raised again with its default action).
// Installed before the terminal library starts, so that it keeps its own
// handlers out of the way.
void Install_Terminal_Guards(const termios& found);
// The bytes that undo what the renderer set up (alternate screen, keypad
// mode, mouse reports, cursor shape and visibility, colours).
void Set_Terminal_Reset_Sequence(const std::string& resetSequence);
void Remove_Terminal_Guards();
// Writes the reset sequence and sets the found terminal modes again; safe
// inside a signal handler.
void Restore_Terminal_As_Found();

// The key source that reads the terminal.
const KeySource& Terminal_Key_Source();
bool Terminal_Has_Mouse();

// Redraws the whole screen at the terminal's new size.
void Terminal_Handle_Resize();
