// The warning sound, counted for tests.
#include "textui/beep.h"

void (*Bell_Output)() = nullptr;

namespace {
int Beeps = 0;
}

void Beep() {
  ++Beeps;
  if (Bell_Output) Bell_Output();
}

int Beep_Count() { return Beeps; }

void Reset_Beep_Count() { Beeps = 0; }
