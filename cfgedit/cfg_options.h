// qz-cfg's command line: its options and the configuration file operand.
#pragma once
#include <string>
#include <vector>

#include "shared/command_line.h"

struct CfgOptions {
  bool show = false;              // print every setting, touch nothing
  std::vector<std::string> sets;  // "Name=value", in the order given
  std::string codepage;           // "437" or "865"; empty: QZ_CODEPAGE or 865
  bool help = false;
  bool version = false;
  bool configGiven = false;
  std::string configArgument;  // the operand as given
};

constexpr int kCfgUsageErrorExit = 2;

extern const std::vector<OptionEntry<CfgOptions>> kCfgOptionTable;

// Parses argv; returns the usage error's message, empty when there is none.
std::string ParseCfgCommandLine(int argc, char** argv, CfgOptions& options);

// The text of --help.
std::string CfgHelpText();
