// The generated board: dirs directories with ranges of uneven size holding
// two thirds of the records, then one extension chain holding the last
// third, mixed across the directories. One record in five is private or
// not listable, one in two hundred an empty slot; names, descriptions,
// dates, sizes and download counts are varied but reproducible from the seed.
#include "board_generator.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "shared/bytes.h"

namespace {

// Builds a synthetic board from a seed and writes it to disk. GenerateBoard writes VESKA.CFG and
// MBBS's configuration from GeneratedBoardSettings, then puts records through FildirStream while
// it fills the FILFAT tables from the running record count, and writes FILFAT at the end. The
// variation between records comes from one Random passed by reference through the Make functions,
// so adding, removing or reordering a draw changes what later records get.
constexpr uint16_t kGeneratedHighestConf = 20, kGeneratedPublicConf = 5;
constexpr size_t kRecordsPerWrite = 4096;  // 1 MiB of FILDIR per write

struct Random {
  uint64_t state;
  // A zero state would stay zero, so the starting state must be something else.
  uint64_t Next() {  // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
  }
  // Takes the upper 32 bits and reduces them to 0..n-1; n must not be zero.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) % n); }
};

constexpr std::array kSyllables{"BA",  "KO", "RI",  "TEK", "ZIP", "MO",  "DEM", "NET", "SYS", "PAK", "VGA", "SND",
                                "GFX", "LU", "TOR", "QZ",  "WIN", "DOS", "ARC", "MAX", "TRI", "FO",  "XE",  "BBS"};
constexpr std::array kExtensions{"ZIP", "ARJ", "LZH", "TXT", "EXE", "GIF", "COM", "DOC", "ZOO", "PAK"};
constexpr std::array kWords{
    "utility", "for",      "the",      "new",    "game",     "shareware", "version", "fast",      "file", "manager",
    "with",    "source",   "graphics", "viewer", "sound",    "driver",    "BBS",     "door",      "and",  "editor",
    "mail",    "reader",   "fix",      "update", "demo",     "Norwegian", "text",    "adventure", "disk", "tools",
    "modem",   "terminal", "archive",  "of",     "pictures", "music",     "player",  "tiny",      "best", "printer"};
constexpr std::array kTopics{
    "Utilities", "Games", "Graphics",  "Sound & Music", "Communications", "BBS Doors", "Programming",    "Text & Docs",
    "Windows",   "OS/2",  "Archivers", "Business",      "Education",      "Demos",     "Virus Scanners", "Hamradio"};

void AppendTruncated(std::string& s, const char* word, size_t limit) {
  // The test comes first because limit - s.size() would wrap round for a longer string.
  if (s.size() < limit) s.append(word, std::min(std::strlen(word), limit - s.size()));
}

// One to three syllables and up to three digits, cut at eight characters: TEK, SYS and PAK give
// TEKSYSPA. The digit loop stops drawing when the base is full, so the number of draws depends on
// the name. Names can repeat.
std::string MakeName(Random& r) {
  std::string base;
  const unsigned parts = 1 + r.Below(3);
  for (unsigned i = 0; i < parts; ++i) AppendTruncated(base, kSyllables[r.Below(kSyllables.size())], 8);
  const unsigned digits = r.Below(4);
  for (unsigned i = 0; i < digits && base.size() < 8; ++i) base += static_cast<char>('0' + r.Below(10));
  return base + "." + kExtensions[r.Below(kExtensions.size())];
}

std::string MakeDescription(Random& r) {
  std::string d;
  const unsigned words = 3 + r.Below(6);
  for (unsigned i = 0; i < words; ++i) {
    // A blank may be the last character that fits, which is why trailing blanks are removed after
    // the loop.
    if (i) AppendTruncated(d, " ", kDescriptionCapacity);
    AppendTruncated(d, kWords[r.Below(kWords.size())], kDescriptionCapacity);
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (!d.empty() && d[0] >= 'a' && d[0] <= 'z') d[0] = static_cast<char>(d[0] - 'a' + 'A');
  return d;
}

int32_t MakeSize(Random& r) {
  // 70 % of the sizes lie in 1000..300999, 28 % in 300000..2999999 and 2 % in 3000000..39999999.
  const uint32_t k = r.Below(100);
  if (k < 70) return static_cast<int32_t>(1000 + r.Below(300000));
  if (k < 98) return static_cast<int32_t>(300000 + r.Below(2700000));
  return static_cast<int32_t>(3000000 + r.Below(37000000));
}

// Mostly small counts; one record in five thousand is a favourite with more
// than 99999 downloads.
int32_t MakeDownloads(Random& r) {
  // Out of ten thousand, 7000 counts are below 5, 2900 below 100, 98 below 1000, and 2 lie in
  // 100000..199999.
  const uint32_t k = r.Below(10000);
  if (k < 7000) return static_cast<int32_t>(r.Below(5));
  if (k < 9900) return static_cast<int32_t>(r.Below(100));
  if (k < 9998) return static_cast<int32_t>(r.Below(1000));
  return static_cast<int32_t>(100000 + r.Below(100000));
}

FileSpec MakeFile(Random& r, unsigned dir) {
  FileSpec f;
  f.dir = static_cast<int>(dir);
  f.dirNumber = static_cast<uint16_t>(dir);
  f.name = MakeName(r);
  f.path = "C:\\BBS\\FILES\\" + std::to_string(dir) + "\\" + f.name;
  f.description = MakeDescription(r);
  f.year = static_cast<uint8_t>(88 + r.Below(39));  // 1988 to 2026
  f.month = static_cast<uint8_t>(1 + r.Below(12));
  // Every month has 28 days, so no impossible date comes out.
  f.day = static_cast<uint8_t>(1 + r.Below(28));
  f.hour = static_cast<uint8_t>(r.Below(24));
  f.minute = static_cast<uint8_t>(r.Below(60));
  f.second = static_cast<uint8_t>(r.Below(60));
  f.size = MakeSize(r);
  f.downloads = MakeDownloads(r);
  // One draw puts the record in a group: 0..99 another conference, 100..199 not listable, 200..599
  // the public conference, the rest conference 0.
  const uint32_t kind = r.Below(1000);
  // The sum below runs from 5 to 23; modulo 20 and plus 1 it gives 6..20 and 1..4, which leaves
  // out both 0 and the public conference 5.
  if (kind < 100)
    f.conf =
        static_cast<int16_t>(1 + (kGeneratedPublicConf + r.Below(kGeneratedHighestConf - 1)) % kGeneratedHighestConf);
  else if (kind < 200)
    f.listable = 0;
  else if (kind < 600)
    f.conf = kGeneratedPublicConf;
  // The path was built earlier and keeps the name that is cleared here.
  if (kind >= 200 && kind < 205) f.name.clear();  // a deleted entry: an empty slot
  f.mark = r.Below(100) < 3 ? 0 : 0xFFFF;
  return f;
}

BoardDescription GeneratedBoardSettings(const GeneratorOptions& o) {
  BoardDescription b;
  b.bbsName = "QZ Benchmark BBS, node %";
  b.substNumber = 1;
  // Needs at least one directory, which GenerateBoard checks before the call.
  b.highestDir = static_cast<uint16_t>(o.dirs - 1);
  b.highestConf = kGeneratedHighestConf;
  b.publicConf = kGeneratedPublicConf;
  // Multiplying by 97 modulo dirs reaches each position once if the two share no factor. Of 256
  // directories number 3 goes to 291 % 256 = 35; with 97 or 194 directories the order is plain.
  const bool permute = std::gcd(97u, o.dirs) == 1;
  for (unsigned d = 0; d < o.dirs; ++d) {
    TableEntry e;
    e.number = static_cast<int>(d);
    // Directory 17 becomes "Games 2": 17 % 16 selects the topic and 17 / 16 + 1 the suffix.
    e.name = std::string(kTopics[d % kTopics.size()]) + " " + std::to_string(d / kTopics.size() + 1);
    e.order = static_cast<int>(permute ? (d * 97) % o.dirs : d);
    b.dirs.push_back(e);
  }
  for (unsigned c = 0; c <= kGeneratedHighestConf; ++c)
    b.confs.push_back({static_cast<int>(c), c == 0 ? "Main" : "Conference " + std::to_string(c), std::nullopt});
  auto set = [&](const char* field, const char* value) { b.cfg.push_back({field, {value}, 0}); };
  set("FilelistPath", "C:\\BBS\\FILELIST.TXT");
  set("BackupPath", "C:\\BBS\\FILDIR.BAK");
  set("LogoPath", "");
  for (const char* flag : {"BackupFildir", "UpdateFilelistEntries", "Sorted", "ExtendedAscii"}) set(flag, "no");
  // Settings are applied in list order, so an option overrides the setting above for the same
  // field.
  b.cfg.insert(b.cfg.end(), o.cfg.begin(), o.cfg.end());
  b.veskaCfgPath = o.cfgName;
  return b;
}

// Range sizes: uneven weights per directory, summing to `total`.
std::vector<uint64_t> RangeSizes(unsigned dirs, uint64_t total) {
  std::vector<uint64_t> weight(dirs);
  uint64_t sum = 0;
  // The product wraps at 32 bits and acts as a fixed hash: weights are 1 to 16 and do not depend
  // on the seed.
  for (unsigned d = 0; d < dirs; ++d) sum += weight[d] = 1 + (d * 2654435761u >> 11) % 16;
  std::vector<uint64_t> sizes(dirs);
  uint64_t cumulative = 0, given = 0;
  for (unsigned d = 0; d < dirs; ++d) {
    cumulative += weight[d];
    // Rounding the running total instead of each share makes the last boundary exactly total. Two
    // directories weigh 1 and 16, so 20 records split into 20 * 1 / 17 = 1 and 20 - 1 = 19.
    const uint64_t upTo = total * cumulative / sum;
    sizes[d] = upTo - given;
    given = upTo;
  }
  return sizes;
}

// Collects encoded records in one block that is reused. written counts the records put, flushed or
// not, and is thus the index of the next one. The last partial block reaches the file only if the
// owner calls Flush before closing it.
struct FildirStream {
  std::FILE* out;
  std::string path;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kRecordsPerWrite * kFildirRecordSize);
  size_t used = 0;
  int32_t written = 0;

  void Put(const FileSpec& f) {
    EncodeFildirRecord(f, buffer.data() + used * kFildirRecordSize);
    ++written;
    if (++used == kRecordsPerWrite) Flush();
  }
  void Flush() {
    if (used && std::fwrite(buffer.data(), kFildirRecordSize, used, out) != used)
      throw DescriptionError("cannot write " + path);
    used = 0;
  }
};

}  // namespace

void GenerateBoard(const GeneratorOptions& o, BoardFolder& folder) {
  if (o.dirs < 1 || o.dirs > kDirCount) throw DescriptionError("--dirs must be 1 to 256");
  // FILFAT holds record indexes as signed 32-bit numbers.
  if (o.records > static_cast<uint64_t>(INT32_MAX)) throw DescriptionError("too many records");
  const BoardDescription board = GeneratedBoardSettings(o);
  const ConfigImage cfgImage = BuildVeskaCfg(board);
  WriteHostFile(HostPathFor(folder, board.veskaCfgPath),
                std::string(reinterpret_cast<const char*>(cfgImage.data()), cfgImage.size()));
  // The other files of an existing board stay untouched.
  if (o.cfgOnly) return;
  const MbbsConfig mbbs = BuildMbbsConfig(board);
  WriteHostFile(HostPathFor(folder, board.mbbsConfigPath),
                std::string(reinterpret_cast<const char*>(mbbs.data()), mbbs.size()));

  FildirStream stream;
  stream.path = HostPathFor(folder, board.dataPath + "FILDIR");
  stream.out = std::fopen(stream.path.c_str(), "wb");
  if (!stream.out) throw DescriptionError("cannot create " + stream.path);
  Random random{o.seed * 0x9E3779B97F4A7C15ULL + 1};
  FatTables fat;
  // Integer division: of 10 records 3 go to the chain and 7 to the ranges.
  const uint64_t chainCount = o.records / 3;
  const std::vector<uint64_t> sizes = RangeSizes(o.dirs, o.records - chainCount);
  for (unsigned d = 0; d < o.dirs; ++d) {
    // Directory d has table index d + 1. A directory without range records ends up with finish =
    // start - 1, an empty range.
    fat.FATstart[d + 1] = stream.written;
    for (uint64_t i = 0; i < sizes[d]; ++i) {
      FileSpec f = MakeFile(random, d);
      // Changed after MakeFile has made its draws, so the following records are unaffected.
      if (d == 0 && i == 0) {  // the catalogue's own entry, for the update after the run
        f.name = "FILELIST.TXT";
        f.path = "C:\\BBS\\FILELIST.TXT";
        f.conf = 0;
        f.listable = 1;
      }
      stream.Put(f);
    }
    fat.FATfinish[d + 1] = stream.written - 1;
    // Stands for "no chain record yet" until the loops below replace it.
    fat.FATextend[d + 1] = -1;
  }
  for (uint64_t i = 0; i < chainCount; ++i) {
    const unsigned d = random.Below(o.dirs);
    if (fat.FATextend[d + 1] < 0) fat.FATextend[d + 1] = stream.written;
    stream.Put(MakeFile(random, d));
  }
  // Directories that got no chain record point just past the last record, as in LayOutRecords.
  for (unsigned d = 0; d < o.dirs; ++d)
    if (fat.FATextend[d + 1] < 0) fat.FATextend[d + 1] = stream.written;
  for (unsigned d = o.dirs; d < kDirCount; ++d) fat.FATstart[d + 1] = fat.FATfinish[d + 1] = fat.FATextend[d + 1] = -1;
  stream.Flush();
  // fclose writes what the C library still buffers, so a full disk may not show before this call.
  if (std::fclose(stream.out) != 0) throw DescriptionError("cannot write " + stream.path);
  WriteHostFile(HostPathFor(folder, board.dataPath + "FILFAT"), EncodeFilfat(fat, std::nullopt));
}

CfgSetting ParseSetOption(const std::string& text) {
  // The first '=' separates, so DirExcluded=7=no has the value 7=no.
  const size_t eq = text.find('=');
  if (eq == std::string::npos) throw DescriptionError("--set takes Field=Value: " + text);
  CfgSetting s{text.substr(0, eq), {}, 0};
  const std::string value = text.substr(eq + 1);
  // These two fields take lists, so their value is split like a description line; for the others
  // the whole text, blanks included, is one value.
  if (s.field == "DirExcluded" || s.field == "ConfExcluded") {
    for (const std::string& v : TokenizeLine(value)) s.values.push_back(v);
  } else {
    s.values.push_back(ToCp437(value));
  }
  return s;
}
