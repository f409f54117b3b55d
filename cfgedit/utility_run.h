// The utility's run from start to end, on the text-mode layer's screen
// memory. The program (main.cc) adds the terminal; tests run it with
// scripted keys.
#pragma once

struct UtilityDisplay {
  // Called once the configuration file is loaded, before the first screen is
  // painted: the program takes over the terminal here, so that the load's
  // console messages are still written to a plain console. May be empty.
  void (*Open)() = nullptr;
};

// Runs the utility and returns its exit code: 0 after a normal end, 1 when
// the record could not be saved. Stops of the run (a file that cannot be
// loaded, the memory guard) leave through EndProgram.
int RunUtility(int argc, char** argv, const UtilityDisplay& display);
