// qz-veska's command line: its options and the configuration file operand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "filelist/outputs/output_options.h"
#include "shared/command_line.h"

// The outputs' options (where each goes, their settings) with the run's own.
struct VeskaOptions : OutputOptions {
  bool quiet = false;    // no progress dots, no informational lines
  bool strict = false;   // a run that ended with a warning exits kStrictWarningExit
  bool check = false;    // check the files the run would use, write nothing
  bool summary = false;  // a last line of figures
  std::string codepage;  // "437" or "865"; empty: QZ_CODEPAGE or 437
  bool help = false;
  bool version = false;
  bool configGiven = false;
  std::string configArgument;  // the operand as given
};

// Exit codes of the command line and of --strict.
constexpr int kUsageErrorExit = 2;
constexpr int kStrictWarningExit = 3;

extern const std::vector<OptionEntry<VeskaOptions>> kVeskaOptionTable;

// Parses argv; returns the usage error's message, empty when there is none.
std::string ParseVeskaCommandLine(int argc, char** argv, VeskaOptions& options);

// The text of --help.
std::string VeskaHelpText();
