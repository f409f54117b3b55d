/*
 * Defines the command line of qz-veska. One table drives both the parsing and the option lines of
 * the help text, so an entry added there shows up in both. The parser fills a VeskaOptions and
 * returns problems as text, leaving the caller to act on them.
 */
#include "filelist/veska_options.h"

// An entry holds the long name, the short letter or 0 for none, the name of its value or nullptr
// for a plain switch, the help line, and the member that receives the result.
const std::vector<OptionEntry<VeskaOptions>> kVeskaOptionTable = {
    {"quiet", 'q', nullptr, "no progress dots or informational lines", &VeskaOptions::quiet},
    {"strict", 0, nullptr, "exit with status 3 when the run ended with a warning", &VeskaOptions::strict},
    {"check", 0, nullptr, "check every file the run would use; write nothing", &VeskaOptions::check},
    {"summary", 0, nullptr, "end with one line of the run's figures", &VeskaOptions::summary},
    {"codepage", 0, "PAGE", "437 or 865: the board's code page (default 437)", &VeskaOptions::codepage},
    {"help", 'h', nullptr, "show this text and exit", &VeskaOptions::help},
    {"version", 0, nullptr, "show the program's name and version and exit", &VeskaOptions::version},
};

// An empty return means success; an error returns before configGiven and configArgument are set.
// With operands A B, configArgument becomes A.
std::string ParseVeskaCommandLine(int argc, char** argv, VeskaOptions& options) {
  std::vector<std::string> operands;
  const std::string error = ParseOptions(argc, argv, kVeskaOptionTable, options, operands);
  if (!error.empty()) return error;
  // Further operands are ignored, as the first argument alone always counted.
  options.configGiven = !operands.empty();
  if (options.configGiven) options.configArgument = operands.front();
  return "";
}

// Only the option lines come from the table; the usage and exit statuses are fixed text, to be
// kept in step by hand.
std::string VeskaHelpText() {
  return "Usage: qz-veska [OPTION]... [CONFIG]\n"
         "Writes FILELIST, the catalogue of an MBBS board's files, from FILDIR, FILFAT\n"
         "and MBBS's configuration file, as the configuration file CONFIG says\n"
         "(VESKA.CFG in the current directory when none is named). Runs to the end\n"
         "without asking. DOS drive letters in the paths are mapped with QZ_DRIVE_C,\n"
         "QZ_DRIVE_D, ... or in the drive mapping file (QZ_DRIVES names it, else\n"
         "/etc/qz-veska/drives), one X=/host/folder line a letter.\n"
         "\n" +
         OptionHelpLines(ShapesOf(kVeskaOptionTable)) +
         "\n"
         "Exit status:\n"
         "  0    the FILELIST was written (warnings included, unless --strict)\n"
         "  1    the run stopped: a file missing, busy, unreadable or corrupt\n"
         "  2    a usage error on the command line\n"
         "  3    with --strict: written, but with a warning (backup, LOGO-file, update)\n"
         "  99   the file-sharing locks do not work on this system\n"
         "  100  a read that could not be completed; 101 a write\n"
         "  203  out of memory\n"
         "\n"
         "See qz-veska(1).\n";
}
