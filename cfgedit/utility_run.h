// The utility's run from start to end, on the text-mode layer's screen
// memory. The program (main.cc) adds the terminal; tests run it with
// scripted keys.
#pragma once

struct UtilityDisplay {
  // Takes over the display, once the memory blocks are had and before the
  // configuration file is touched. May be empty.
  void (*Open)() = nullptr;
  // Gives the display back before a stop writes its console message. May be
  // empty.
  void (*Close)() = nullptr;
};

// Runs the utility and returns its exit code: 0 after a normal end, 1 when
// the record could not be saved. Stops of the run (a file that cannot be
// loaded, the memory guard) leave through EndProgram.
int RunUtility(int argc, char** argv, const UtilityDisplay& display);
