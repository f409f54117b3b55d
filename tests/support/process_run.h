// A program of the build run as its own process, as a script would run it:
// its standard output and standard error kept apart, or sent to one file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not end normally
  std::string out;    // standard output (both streams when merged)
  std::string err;    // standard error (empty when merged)
};

struct ProcessRun {
  std::vector<std::string> args;  // args[0]: a program of the build directory ("qz-veska")
  std::string folder;             // the folder it runs in
  bool merged = false;            // standard error into the standard output's file
  bool asNobody = false;          // run as user nobody (setpriv)
  // The largest file the program may write (RLIMIT_FSIZE, with SIGXFSZ
  // ignored so that a write past it fails with EFBIG); 0 for no limit.
  uint64_t fileSizeLimit = 0;
};

ProcessResult RunBuiltProgram(const ProcessRun& run);
