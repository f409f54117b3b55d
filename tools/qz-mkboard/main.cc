// qz-mkboard: writes a test board (MBBS's configuration file, FILFAT,
// FILDIR and VESKA.CFG) from a readable description, or generates a large
// one for measurements.
//
//   qz-mkboard [--lowercase] DESCRIPTION OUT
//   qz-mkboard --generate N [--dirs D] [--seed S] [--set Field=Value]...
//              [--cfg-name NAME] [--cfg-only] [--lowercase] OUT
//
// Every DOS name of the board lands under OUT: "C:\BBS\DATA\FILDIR" becomes
// OUT/BBS/DATA/FILDIR (whatever the drive letter), a name without a drive
// is relative to OUT. For every drive letter met, a line
//   export QZ_DRIVE_C='/abs/OUT'
// is printed on standard output, so `eval "$(qz-mkboard ...)"` points the
// drives at the board; run qz-veska in OUT for the relative names.
//
// The description, one statement a line ("#" starts a comment, blanks
// separate, "..." quotes, "" inside quotes is a quote, {HH} is the byte HH,
// other text is UTF-8 and stored as code page 437):
//
//   mbbs-config C:\BBS\BBSMAJOR.CNF   where MBBS's configuration file goes
//   bbs-name "The % BBS"              BbsName
//   data-path C:\BBS\DATA\            DataPath; FILDIR and FILFAT go there
//   files-path C:\BBS\FILES\          default FilePath prefix of later files
//   highest-dir N / highest-conf N    default: the highest number described
//   public-conf N / config-version N (default 2451) / subst-number N
//   mbbs-size BYTES                   cut (or zero-extend) the file
//   mbbs-raw OFFSET HEX               bytes patched into MBBS's file
//   dir N "Name" [order=P]            directory name, logical position
//   conf N "Name" [order=P]           conference name, position
//   file DIR NAME [path=..] [desc=".."] [date=Y-M-D] [time=H:M:S] [size=N]
//        [dl=N] [conf=N] [listable=N] [mark=N|none] [dirnum=N] [chain]
//        [raw=OFFSET:HEX]...
//   fat DIR [start=N] [finish=N] [extend=N]   override FILFAT (DIR -1 = index 0)
//   filfat-size BYTES / fildir-tail BYTES
//   veska-cfg PATH|none               where VESKA.CFG goes (default VESKA.CFG)
//   cfg Field VALUE...                any field of VESKA.CFG by its name
//   cfg-size BYTES / cfg-raw OFFSET HEX
//   copy SOURCE PATH                  copy a host file (relative to the
//                                     description) into the board
//   blob PATH BYTES                   a file of that size
//   lowercase-files yes|no            host names in lower case
//
// FILFAT is computed: the records of each directory (without "chain") lie
// contiguously, directories in number order, FATstart/FATfinish around
// them; then the "chain" records in description order, and each
// directory's FATextend is its first chain record (end of FILDIR when it
// has none). A directory without records gets -1 everywhere; one with chain
// records only gets an empty range. FORMAT.md has the details.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "board_description.h"
#include "board_generator.h"
#include "board_writer.h"

namespace {

constexpr const char* kUsage =
    "usage: qz-mkboard [--lowercase] DESCRIPTION OUT\n"
    "       qz-mkboard --generate N [--dirs D] [--seed S] [--set Field=Value]... [--cfg-name NAME] [--cfg-only] "
    "[--lowercase] OUT\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

void PrintDriveMappings(const BoardFolder& folder) {
  for (char drive : folder.drivesUsed) {
    std::string quoted;
    for (char c : folder.root) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::cout << "export QZ_DRIVE_" << drive << "='" << quoted << "'\n";
  }
}

int Run(int argc, char** argv) {
  GeneratorOptions gen;
  bool generate = false, lowercase = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw DescriptionError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--generate") {
      generate = true;
      gen.records = static_cast<uint64_t>(ParseNumber(value(), 0, INT32_MAX));
    } else if (a == "--dirs")
      gen.dirs = static_cast<unsigned>(ParseNumber(value(), 1, 256));
    else if (a == "--seed")
      gen.seed = static_cast<uint64_t>(ParseNumber(value(), 0, INT64_MAX));
    else if (a == "--set")
      gen.cfg.push_back(ParseSetOption(value()));
    else if (a == "--cfg-name")
      gen.cfgName = value();
    else if (a == "--cfg-only")
      gen.cfgOnly = true;
    else if (a == "--lowercase")
      lowercase = true;
    else if (a.size() > 1 && a[0] == '-')
      return Usage();
    else
      positional.push_back(a);
  }
  if (positional.size() != (generate ? 1u : 2u)) return Usage();

  BoardFolder folder;
  folder.root = std::filesystem::absolute(positional.back()).lexically_normal().string();
  if (folder.root.size() > 1 && folder.root.back() == '/') folder.root.pop_back();
  std::filesystem::create_directories(folder.root);
  folder.lowercase = lowercase;
  if (generate) {
    GenerateBoard(gen, folder);
  } else {
    std::ifstream in(positional[0], std::ios::binary);
    if (!in) throw DescriptionError("cannot read " + positional[0]);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const std::string sourceDir = std::filesystem::absolute(positional[0]).parent_path().string();
    BoardDescription board;
    try {
      board = ParseBoardDescription(text, sourceDir);
    } catch (const DescriptionError& e) {
      throw DescriptionError(positional[0] + ": " + e.what());
    }
    WriteBoard(board, folder);
  }
  PrintDriveMappings(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "qz-mkboard: " << e.what() << "\n";
    return 2;
  }
}
