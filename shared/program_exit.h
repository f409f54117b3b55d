// Ending the run. Orderly stops and I/O errors are thrown as exceptions so
// that each program's main turns them into its exit code (and tests can
// catch them); nothing calls exit() from inside the logic.
#pragma once
#include <string>

struct ProgramExit {
  int code;
};

// An unexpected I/O error: exit code 100 (short read) or 101 (failed write).
struct IoError {
  int code;
  std::string file;  // the DOS name of the file
  std::string what;  // what failed, for the one line on standard error
};

[[noreturn]] void EndProgram(int code);
[[noreturn]] void RaiseIoError(int code, const std::string& file, const std::string& what);

// Runs a program body and returns its exit code: ProgramExit gives its code,
// IoError prints "<program>: <file>: <what>" on standard error and gives its code.
int RunProgram(const char* programName, int (*body)(int argc, char** argv), int argc, char** argv);
