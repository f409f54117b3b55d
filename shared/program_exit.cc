/*
 * Turns the exceptions that end a run into an exit code. EndProgram and RaiseIoError throw, so
 * destructors run on the way up to RunProgram, which catches them; other exception types,
 * bad_alloc apart, pass through it.
 */
#include "shared/program_exit.h"

#include <cstdio>
#include <new>

#include "shared/cause_line.h"
#include "shared/open_cause.h"

void EndProgram(int code) {
  std::fflush(stdout);
  throw ProgramExit{code};
}

void RaiseIoError(int code, const std::string& file, const std::string& what) { throw IoError{code, file, what}; }

int RunProgram(const char* programName, int (*body)(int argc, char** argv), int argc, char** argv) {
  int code = 0;
  SetCauseProgram(programName);
  try {
    code = body(argc, argv);
  } catch (const ProgramExit& stop) {
    code = stop.code;
  } catch (const IoError& error) {
    // Standard output has no DOS name, so WhereOf is asked only about real files.
    const bool console = error.file.empty() || error.file == "standard output";
    const std::string file = console ? "standard output" : error.file + " (" + WhereOf(error.file) + ")";
    ReportCause(file + ": " + error.what);
    code = error.code;
  } catch (const std::bad_alloc&) {
    // The heap could not supply a block: the run-time's heap-overflow stop.
    ReportCause("out of memory");
    code = 203;
  }
  std::fflush(stdout);
  return code;
}
