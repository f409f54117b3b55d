/*
 * Holds the fixed help and version texts of the two programs and answers the options that ask for
 * them. The shorter overload passes std::cout to the other, which does the matching and can write
 * to another stream.
 */
#include "shared/program_info.h"

#include <iostream>
#include <string_view>

#include "shared/version.h"

const ProgramInfo QzVeskaInfo = {
    QZ_VESKA_PROGRAM_TEXT,
    "Usage: QZ-VESKA <Configuration file>",
    "\n"
    "Writes FILELIST, the catalogue of an MBBS board's files, from FILDIR, FILFAT\n"
    "and MBBS's configuration file, as the configuration file says (VESKA.CFG in\n"
    "the current directory when none is named). Runs to the end without asking.\n"
    "DOS drive letters in the paths are mapped with QZ_DRIVE_C, QZ_DRIVE_D, ...\n"
    "\n"
    "  -h, --help     show this text\n"
    "  --version      show the program's name and version\n"
    "\n"
    "See qz-veska(1).\n"};

const ProgramInfo QzCfgInfo = {
    QZ_CFG_PROGRAM_TEXT,
    "Usage: QZ-CFG <Configuration file>",
    "\n"
    "Full-screen editor of QZ-VESKA's configuration file (VESKA.CFG in the\n"
    "current directory when none is named; created with defaults when missing).\n"
    "Needs a terminal of at least 80 x 25. ^Z saves, ^Q or Esc abandon, F9 and\n"
    "F10 pick the conferences and file directories to leave out.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  --version      show the program's name and version\n"
    "\n"
    "See qz-cfg(1).\n"};

bool HandleInfoArguments(int argc, char** argv, const ProgramInfo& info) {
  return HandleInfoArguments(argc, argv, info, std::cout);
}

bool HandleInfoArguments(int argc, char** argv, const ProgramInfo& info, std::ostream& out) {
  // The null test must come before the string_view is made, since building one from a null pointer
  // is undefined.
  if (argc < 2 || argv[1] == nullptr) return false;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    // The usage line carries no line feed, so one is added; the description's own leading line
    // feed then leaves an empty line between them.
    out << info.usageLine << '\n' << info.description;
  } else if (arg == "--version") {
    out << info.programText << '\n';
  } else {
    // The match is exact and case-sensitive, so --HELP ends here too.
    return false;
  }
  out.flush();
  return true;
}
