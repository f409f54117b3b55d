/*
 * Turns the command line into a VeskaOptions and produces the help text, both from one option
 * table. ParseOptions first stores the options' values as text; ParseVeskaCommandLine then
 * converts the numeric ones within their limits, passes on the site URL and takes the operand
 * last. The first failure ends the parse with its message, so after a non-empty result the options
 * may be half filled and must not be used for a run.
 */
#include "filelist/run/veska_options.h"

#include "filelist/board/file_dates.h"
#include "filelist/outputs/atom_feed.h"

namespace {

// The upper limit must stay within the nine digits ParseCount accepts.
constexpr int64_t kMaxHtmlPage = 1000000;

// A whole number from low to high, digits only.
bool ParseCount(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  // Nine digits at most keep the sum at 999999999 or below, so it cannot overflow. Leading zeros
  // count as digits too: "0000000007" is refused for its length, not its value.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    // Signs, blanks and decimal points fail here, so "+5" and "-5" are both refused.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // The range is tested after value has been written, so a refused number can remain in it: "0"
  // with low 1 returns false and leaves 0 behind.
  return value >= low && value <= high;
}

}  // namespace

// A row gives the long name, the short letter or 0, the value's name or nullptr for a plain
// switch, the help text and the member to fill. The same rows feed the parser and --help, so a new
// option needs a row here and a member in the options. Defaults quoted in the help texts are plain
// words: a changed default constant must be changed here as well.
const std::vector<OptionEntry<VeskaOptions>> kVeskaOptionTable = {
    {"quiet", 'q', nullptr, "no progress dots or informational lines", &VeskaOptions::quiet},
    {"strict", 0, nullptr, "exit with status 3 when the run ended with a warning", &VeskaOptions::strict},
    {"check", 0, nullptr, "check every file the run would use; write nothing", &VeskaOptions::check},
    {"summary", 0, nullptr, "end with one line of the run's figures", &VeskaOptions::summary},
    {"html", 0, "DIR", "also write web pages into the folder DIR", &VeskaOptions::html},
    {"html-page", 0, "N", "at most N files on a web page (default 500)", &VeskaOptions::htmlPage},
    {"json", 0, "FILE", "also write the catalogue as JSON into FILE", &VeskaOptions::json},
    {"utf8", 0, "FILE", "also write the FILELIST in UTF-8 into FILE", &VeskaOptions::utf8},
    {"new-list", 0, "FILE", "also write a FILELIST of the newest files into FILE", &VeskaOptions::newList},
    {"new-days", 0, "N", "days of the new-files list, feed and marks (default 7)", &VeskaOptions::newDays},
    {"zip", 0, "FILE", "also write the FILELIST as a ZIP archive into FILE", &VeskaOptions::zip},
    {"atom", 0, "FILE", "also write an Atom feed of the newest files into FILE", &VeskaOptions::atom},
    {"atom-entries", 0, "N", "at most N files in the Atom feed (default 50)", &VeskaOptions::atomEntries},
    {"site-url", 0, "URL", "where the web pages are published, for the feed's links", &VeskaOptions::siteUrl},
    {"codepage", 0, "PAGE", "437 or 865: the board's code page (default 437)", &VeskaOptions::codepage},
    {"help", 'h', nullptr, "show this text and exit", &VeskaOptions::help},
    {"version", 0, nullptr, "show the program's name and version and exit", &VeskaOptions::version},
};

std::string ParseVeskaCommandLine(int argc, char** argv, VeskaOptions& options) {
  std::vector<std::string> operands;
  const std::string error = ParseOptions(argc, argv, kVeskaOptionTable, options, operands);
  if (!error.empty()) return error;
  // An absent option skips ParseCount, so htmlPageSize keeps the value it came with; there is no
  // local default as for the two counts below.
  if (!options.htmlPage.empty() && !ParseCount(options.htmlPage, 1, kMaxHtmlPage, options.htmlPageSize))
    return "invalid page size '" + options.htmlPage + "' for --html-page (1 to " + std::to_string(kMaxHtmlPage) + ")";
  // The default stands unless the option is given: without --new-days the test stops at empty()
  // and days goes on unchanged.
  int64_t days = kDefaultNewDays;
  if (!options.newDays.empty() && !ParseCount(options.newDays, 1, kMaxNewDays, days))
    return "invalid number of days '" + options.newDays + "' for --new-days (1 to " + std::to_string(kMaxNewDays) + ")";
  // The narrowing follows the range check, so a given value is between 1 and kMaxNewDays here.
  options.newDaysCount = static_cast<int>(days);
  int64_t entries = kDefaultAtomEntries;
  if (!options.atomEntries.empty() && !ParseCount(options.atomEntries, 1, kMaxAtomEntries, entries))
    return "invalid number of entries '" + options.atomEntries + "' for --atom-entries (1 to " +
           std::to_string(kMaxAtomEntries) + ")";
  options.atomEntriesCount = static_cast<int>(entries);
  if (!options.siteUrl.empty() && !NormalSiteUrl(options.siteUrl, options.siteBase))
    return "invalid URL '" + options.siteUrl + "' for --site-url (an http:// or https:// URL)";
  // Operands are looked at last, so a bad option value is reported before a wrong operand; the
  // message of this step is the result of the whole parse.
  return TakeSingleOperand(operands, options.configGiven, options.configArgument);
}

// The option lines come from the table, but the exit statuses are written out by hand: 2 and 3
// must agree with kUsageErrorExit and kStrictWarningExit.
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
         "The web pages, JSON, UTF-8 text, new-files list, ZIP archive and Atom feed are\n"
         "made in the same run from the same records as the FILELIST; one that cannot be\n"
         "written is reported and the FILELIST is written all the same (with --strict:\n"
         "exit status 3).\n"
         "\n"
         "Exit status:\n"
         "  0    the FILELIST was written (warnings included, unless --strict)\n"
         "  1    the run stopped: a file missing, busy, unreadable or corrupt\n"
         "  2    a usage error on the command line\n"
         "  3    with --strict: written, but with a warning (backup, LOGO-file, update,\n"
         "       a web page, JSON, UTF-8, new-files, ZIP or Atom file)\n"
         "  99   the file-sharing locks do not work on this system\n"
         "  100  a read that could not be completed; 101 a write\n"
         "  203  out of memory\n"
         "\n"
         "See qz-veska(1).\n";
}
