/*
 * Fills a CfgOptions from argv and builds the --help text from the same option table, so a new
 * table row is both parsed and listed. Parsing has two steps: the options are taken out first,
 * then whatever is left over must fit the single CONFIG operand. Either step can end it with a
 * message.
 */
#include "cfgedit/cfg_options.h"

// A row holds the long name, the short letter or 0, the name of the value, the help line and the
// member to fill. Rows with a value name point to a string or a list of strings; rows with nullptr
// there point to a bool.
const std::vector<OptionEntry<CfgOptions>> kCfgOptionTable = {
    {"show", 0, nullptr, "print every setting as Name=value lines, change nothing", &CfgOptions::show},
    {"set", 0, "NAME=VALUE", "change one setting without the screen (may be repeated)", &CfgOptions::sets},
    {"codepage", 0, "PAGE", "437 or 865: the texts' code page (default 865)", &CfgOptions::codepage},
    {"help", 'h', nullptr, "show this text and exit", &CfgOptions::help},
    {"version", 0, nullptr, "show the program's name and version and exit", &CfgOptions::version},
};

// When the operand step fails, options already holds what the first step parsed, so test the
// message before using it.
std::string ParseCfgCommandLine(int argc, char** argv, CfgOptions& options) {
  std::vector<std::string> operands;
  const std::string error = ParseOptions(argc, argv, kCfgOptionTable, options, operands);
  if (!error.empty()) return error;
  return TakeSingleOperand(operands, options.configGiven, options.configArgument);
}

std::string CfgHelpText() {
  // Only the option lines follow the table. Setting names, ranges and exit codes are plain text
  // and must be changed by hand together with the code that enforces them.
  return "Usage: qz-cfg [OPTION]... [CONFIG]\n"
         "Full-screen editor of QZ-VESKA's configuration file CONFIG (VESKA.CFG in the\n"
         "current directory when none is named; created with defaults when missing).\n"
         "Needs a terminal of at least 80 x 25. ^Z saves, ^Q or Esc abandon, F9 and\n"
         "F10 pick the conferences and file directories to leave out. With --show or\n"
         "--set it works without the screen.\n"
         "\n" +
         OptionHelpLines(ShapesOf(kCfgOptionTable)) +
         "\n"
         "Settings: MbbsConfigPath BackupPath FilelistPath LogoPath (text, at most 60\n"
         "characters), Retries RetryDelay (0 to 65535), DirOrder (F or L),\n"
         "BackupFildir UpdateFilelistEntries IncludePrivate PrivateOnly Sorted\n"
         "LastMonthOnly ExtendedAscii (Y or N), DirExcluded (0 to 255) and\n"
         "ConfExcluded (0 to 225) as lists such as 3,7-9.\n"
         "\n"
         "Exit status:\n"
         "  0    done (also when the form was left without saving)\n"
         "  1    the file could not be read, created, converted or saved\n"
         "  2    a usage error, or a --set value that is refused\n"
         "  99   the file-sharing locks do not work on this system\n"
         "  203  out of memory\n"
         "\n"
         "See qz-cfg(1).\n";
}
