#include "shared/program_exit.h"

#include <cstdio>
#include <new>

#include "shared/notices.h"

void EndProgram(int code) {
  std::fflush(stdout);
  throw ProgramExit{code};
}

void RaiseIoError(int code, const std::string& file, const std::string& what) {
  throw IoError{code, file, what};
}

int RunProgram(const char* programName, int (*body)(int argc, char** argv), int argc, char** argv) {
  SetNoticeProgramName(programName);
  int code = 0;
  try {
    code = body(argc, argv);
  } catch (const ProgramExit& stop) {
    code = stop.code;
  } catch (const IoError& error) {
    std::fflush(stdout);
    const char* file = error.file.empty() ? "standard output" : error.file.c_str();
    std::fprintf(stderr, "%s: %s: %s\n", programName, file, error.what.c_str());
    code = error.code;
  } catch (const std::bad_alloc&) {
    // The heap could not supply a block: the run-time's heap-overflow stop.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: out of memory\n", programName);
    code = 203;
  }
  std::fflush(stdout);
  return code;
}
