// --help and --version of both programs. Each main asks first; only the first
// argument is looked at, and anything other than the three options below is
// the configuration file name, handled by the program as usual.
#pragma once
#include <iosfwd>

struct ProgramInfo {
  const char* programText;   // "QZ-VESKA v4.02": what --version prints
  const char* usageLine;     // first line of --help
  const char* description;   // the lines after it, each ending in a line feed
};

extern const ProgramInfo QzVeskaInfo;
extern const ProgramInfo QzCfgInfo;

// "--help" or "-h": prints the usage line and the description; "--version":
// prints the program text. Returns true when it printed (the caller then ends
// with exit code 0), false otherwise (nothing printed).
bool HandleInfoArguments(int argc, char** argv, const ProgramInfo& info);
bool HandleInfoArguments(int argc, char** argv, const ProgramInfo& info, std::ostream& out);
