// The warning sound: the terminal bell when the terminal is attached.
#pragma once

void Beep();

// The procedure that sounds the bell; set by the terminal renderer.
extern void (*Bell_Output)();

// For tests: how many times Beep was called since the last reset.
int Beep_Count();
void Reset_Beep_Count();
