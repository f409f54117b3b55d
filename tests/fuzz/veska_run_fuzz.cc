// A whole qz-veska run on a board whose MBBS configuration file, FILFAT and
// FILDIR come from the fuzzer, in the fuzz folder mapped as drive C:.
//
// Input: byte 0 flags, bytes 1-2 and 3-4 the lengths (little-endian) of the
// MBBS configuration file and of FILFAT, then the configuration record (739
// bytes, only with flag 0x01), the MBBS file, FILFAT, and FILDIR (the rest).
// Every path of the board is set to a file in the fuzz folder, so that the
// run reads and writes nowhere else.
//
// Every rendition is written too: web pages, JSON, the FILELIST in UTF-8,
// the new-files list, the ZIP archive and the Atom feed.
//
// Properties: the run ends with 0 and a complete FILELIST, or stops with 1,
// 100 or 101 leaving no FILELIST (the previous one would stay) and no
// temporary file behind; FILDIR keeps its size and only the date, time and
// size bytes (115 to 124) of its records may change. A complete run has a
// whole web folder, a JSON object, the UTF-8 text of its FILELIST, a
// new-files list, a ZIP archive holding its FILELIST and an Atom feed (also
// in the web folder); a stopped one leaves none of the files.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filelist/outputs/utf8_text.h"
#include "filelist/outputs/web/folder_swap.h"
#include "filelist/run/run.h"
#include "fuzz_support.h"
#include "shared/bytes.h"
#include "shared/config_record.h"
#include "shared/mbbs_config.h"
#include "shared/program_exit.h"

namespace {

enum Flag : uint8_t {
  kRecordFromInput = 0x01,
  kLowerCaseDataPath = 0x02,
  kWithLogo = 0x04,
  kSorted = 0x08,
  kExtended = 0x10,
  kIncludePrivate = 0x20,
  kLastMonth = 0x40,
  kPhysicalOrder = 0x80,
};

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  std::string Take(size_t n) {
    n = std::min(n, size - at);
    std::string bytes(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return bytes;
  }
};

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileThere(const std::string& path) { return std::ifstream(path).good(); }

ConfigImage MakeRecord(uint8_t flags, const std::string& fromInput) {
  ConfigImage image{};
  if (flags & kRecordFromInput) {
    std::memcpy(image.data(), fromInput.data(), std::min(fromInput.size(), image.size()));
  } else {
    SetConfigDefaults(image);
    image[ConfigOffset::Sorted] = (flags & kSorted) ? 1 : 0;
    image[ConfigOffset::ExtendedAscii] = (flags & kExtended) ? 1 : 0;
    image[ConfigOffset::IncludePrivate] = (flags & kIncludePrivate) ? 1 : 0;
    image[ConfigOffset::LastMonthOnly] = (flags & kLastMonth) ? 1 : 0;
    WritePString(image.data(), ConfigOffset::DirOrder, 1, (flags & kPhysicalOrder) ? "F" : "L");
  }
  WritePString(image.data(), ConfigOffset::MbbsConfigPath, kPathCapacity, "C:\\BBSMAJOR.CNF");
  WritePString(image.data(), ConfigOffset::BackupPath, kPathCapacity, "C:\\FILDIR.BAK");
  WritePString(image.data(), ConfigOffset::FilelistPath, kPathCapacity, "C:\\FILELIST.TXT");
  WritePString(image.data(), ConfigOffset::LogoPath, kPathCapacity, (flags & kWithLogo) ? "C:\\LOGO.TXT" : "");
  return image;
}

std::string MakeMbbsFile(uint8_t flags, std::string bytes) {
  // DataPath (offset 339) always names the fuzz folder's DATA folder.
  if (bytes.size() < MbbsOffset::DataPath + 256) bytes.resize(MbbsOffset::DataPath + 256, '\0');
  const std::string path = (flags & kLowerCaseDataPath) ? "c:\\data\\" : "C:\\DATA\\";
  bytes[MbbsOffset::DataPath] = static_cast<char>(path.size());
  std::memcpy(&bytes[MbbsOffset::DataPath + 1], path.data(), path.size());
  return bytes;
}

int RunVeska() {
  std::vector<std::string> args = {"qz-veska",     "--quiet",
                                   "--html",       FuzzPath("WEB"),
                                   "--html-page",  "7",
                                   "--json",       FuzzPath("BOARD.JSON"),
                                   "--utf8",       FuzzPath("UTF8.TXT"),
                                   "--new-list",   FuzzPath("NEW.TXT"),
                                   "--new-days",   "400",
                                   "--zip",        FuzzPath("FILELIST.ZIP"),
                                   "--atom",       FuzzPath("NEW.ATOM"),
                                   "--site-url",   "https://bbs.example.org/files/",
                                   "C:\\VESKA.CFG"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  try {
    return QzVeskaMain(static_cast<int>(args.size()), argv.data());
  } catch (const ProgramExit& stop) {
    return stop.code;
  } catch (const IoError& error) {
    return error.code;
  }
}

bool TemporaryFilesLeft() {
  for (const std::string folder : {FuzzDir(), FuzzPath("DATA"), FuzzPath("WEB")}) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) continue;
    bool found = false;
    while (dirent* e = readdir(dir))
      if (std::strstr(e->d_name, ".qz") != nullptr && std::strcmp(e->d_name, kManifestName) != 0) found = true;
    closedir(dir);
    if (found) return true;
  }
  return false;
}

// Only the date, time and size bytes of a record may differ.
bool OnlyUpdateBytesDiffer(const std::string& before, const std::string& after) {
  if (before.size() != after.size()) return false;
  for (size_t i = 0; i < before.size(); ++i) {
    const size_t inRecord = i % 256;
    if (before[i] != after[i] && (inRecord < 115 || inRecord > 124 || i / 256 * 256 + 256 > before.size()))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  QuietRunEnvironment();
  Input in{data, size, 5};
  const uint8_t flags = data[0];
  const size_t mbbsLength = data[1] | (data[2] << 8);
  const size_t filfatLength = data[3] | (data[4] << 8);
  const std::string record = (flags & kRecordFromInput) ? in.Take(kConfigRecordSize) : std::string();
  const std::string mbbs = in.Take(mbbsLength);
  const std::string filfat = in.Take(filfatLength);
  const std::string fildir = in.Take(size);

  static bool folderMade = false;
  if (!folderMade) {
    WriteFuzzFile("FILELIST.TXT", "");  // makes the folder
    RemoveFuzzFile("FILELIST.TXT");
    std::string dataDir = FuzzPath("DATA");
    mkdir(dataDir.c_str(), 0755);
    folderMade = true;
  }
  const ConfigImage image = MakeRecord(flags, record);
  WriteFuzzFile("VESKA.CFG", image.data(), image.size());
  WriteFuzzFile("BBSMAJOR.CNF", MakeMbbsFile(flags, mbbs));
  WriteFuzzFile("DATA/FILFAT", filfat);
  WriteFuzzFile("DATA/FILDIR", fildir);
  WriteFuzzFile("LOGO.TXT", filfat);
  RemoveFuzzFile("FILELIST.TXT");
  RemoveFuzzFile("FILDIR.BAK");
  for (const char* rendition : {"BOARD.JSON", "UTF8.TXT", "NEW.TXT", "FILELIST.ZIP", "NEW.ATOM"})
    RemoveFuzzFile(rendition);

  const int code = RunVeska();
  FuzzCheck(code == 0 || code == 1 || code == 100 || code == 101, "exit code other than 0, 1, 100, 101");
  FuzzCheck(!TemporaryFilesLeft(), "a temporary file left behind");
  const std::string filelist = ReadHostFile(FuzzPath("FILELIST.TXT"));
  if (code == 0) {
    FuzzCheck(filelist.size() >= 2 && filelist.compare(filelist.size() - 2, 2, "\r\n") == 0,
              "a completed run without a whole FILELIST");
    std::string utf8;
    bool crHeld = false;
    AppendUtf8Text(utf8, filelist, crHeld);
    FuzzCheck(ReadHostFile(FuzzPath("UTF8.TXT")) == utf8, "the UTF-8 text is not the FILELIST's");
    const std::string json = ReadHostFile(FuzzPath("BOARD.JSON"));
    FuzzCheck(json.starts_with("{\"board\":") && json.ends_with("\n]}\n"), "a completed run without a whole JSON");
    const std::string index = ReadHostFile(FuzzPath("WEB/index.html"));
    FuzzCheck(index.ends_with("</html>\n"), "a completed run without a whole index.html");
    const std::string newList = ReadHostFile(FuzzPath("NEW.TXT"));
    FuzzCheck(newList.ends_with("\r\n"), "a completed run without a whole new-files list");
    // The archive: its first member is the FILELIST, its size in the local
    // header, the end record last (its comment after it).
    const std::string zip = ReadHostFile(FuzzPath("FILELIST.ZIP"));
    const auto* z = reinterpret_cast<const uint8_t*>(zip.data());
    FuzzCheck(zip.size() > 52 && zip.compare(0, 4, "PK\x03\x04") == 0 && zip.compare(30, 12, "FILELIST.TXT") == 0 &&
                  static_cast<uint32_t>(ReadS32(z, 22)) == filelist.size() &&
                  zip.find("PK\x05\x06") != std::string::npos,
              "a completed run without a whole ZIP archive of its FILELIST");
    const std::string feed = ReadHostFile(FuzzPath("NEW.ATOM"));
    FuzzCheck(feed.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed ") && feed.ends_with("</feed>\n"),
              "a completed run without a whole Atom feed");
    FuzzCheck(ReadHostFile(FuzzPath("WEB/new.atom")) == feed, "the web set's feed is not the Atom feed");
  } else {
    FuzzCheck(!FileThere(FuzzPath("FILELIST.TXT")), "a stopped run left a FILELIST");
    for (const char* rendition : {"BOARD.JSON", "UTF8.TXT", "NEW.TXT", "FILELIST.ZIP", "NEW.ATOM"})
      FuzzCheck(!FileThere(FuzzPath(rendition)), "a stopped run left a rendition");
  }
  const std::string backup = ReadHostFile(FuzzPath("FILDIR.BAK"));
  if (FileThere(FuzzPath("FILDIR.BAK"))) FuzzCheck(backup == fildir, "the backup differs from FILDIR");
  FuzzCheck(OnlyUpdateBytesDiffer(fildir, ReadHostFile(FuzzPath("DATA/FILDIR"))),
            "FILDIR changed beyond the date, time and size of its records");
  return 0;
}
