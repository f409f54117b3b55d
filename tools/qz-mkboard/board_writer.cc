// Writing MBBS's configuration file, FILFAT, FILDIR and VESKA.CFG of a
// described board through the shared layouts.
#include "board_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shared/bytes.h"

namespace fs = std::filesystem;

// Turns a BoardDescription into the files of a board below a host folder. WriteBoard drives the
// work: the Build and Encode functions produce bytes in memory, HostPathFor maps a DOS name to a
// path under folder.root and creates its parent directories, and WriteHostFile stores the bytes.
// Raw patches go in after the regular fields and size overrides later still, so a description can
// overrule computed content. A drive letter is noted in folder.drivesUsed and dropped from the
// path, so the same name on C: and D: leads to one host file.
std::string HostPathFor(BoardFolder& folder, const std::string& dosName) {
  std::string rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    folder.drivesUsed.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    rest = rest.substr(2);
  }
  fs::path path = folder.root;
  std::string component;
  // Ends one component. A leading or doubled separator leaves it empty and adds nothing to the
  // path.
  auto flush = [&] {
    if (component.empty() || component == ".") return;
    if (component == "..") throw DescriptionError("\"..\" is not allowed in " + dosName);
    // Applies to the parts of the DOS name; folder.root keeps its case.
    if (folder.lowercase)
      std::transform(component.begin(), component.end(), component.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    path /= component;
    component.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/')
      flush();
    else
      component += c;
  }
  // The last component has no separator behind it to trigger this.
  flush();
  fs::create_directories(path.parent_path());
  return path.string();
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing pushes out buffered bytes, so the single test below covers a failed open, write or
  // flush.
  out.close();
  if (!out) throw DescriptionError("cannot write " + hostPath);
}

namespace {

void ApplyPatches(uint8_t* base, size_t size, const std::vector<RawPatch>& patches, const char* what) {
  for (const RawPatch& p : patches) {
    // A patch may end exactly at size but cannot lengthen the block. Patches run in list order, so
    // where two overlap the later one wins.
    if (p.offset + p.bytes.size() > size)
      throw DescriptionError(std::string(what) + " patch at " + std::to_string(p.offset) + " runs past byte " +
                             std::to_string(size));
    std::copy(p.bytes.begin(), p.bytes.end(), base + p.offset);
  }
}

// Order positions: the explicit ones first, then the others in the order
// of their lines, each into the lowest free position.
template <size_t N>
void FillOrder(const std::vector<TableEntry>& entries, std::array<bool, N>& taken, std::array<uint8_t, N>& order) {
  // A position must be below N, which the limits in the description parser have to ensure. When
  // two entries ask for the same position, the later line takes it.
  for (const TableEntry& e : entries)
    if (e.order) {
      order[*e.order] = static_cast<uint8_t>(e.number);
      taken[*e.order] = true;
    }
  // next can keep moving forward because the positions behind it are taken. For entries 0, 1 with
  // order=0, and 2, number 1 holds position 0, then 0 gets position 1 and 2 gets position 2.
  size_t next = 0;
  for (const TableEntry& e : entries) {
    if (e.order) continue;
    while (next < N && taken[next]) ++next;
    if (next == N) break;
    order[next] = static_cast<uint8_t>(e.number);
    taken[next] = true;
  }
}

size_t NameOffset(bool dir, int n) {
  // Names lie in two blocks, and both are indexed by the full number n, not by n - 100. The High
  // constant therefore has to be the place where number 0 would lie if that block reached back so
  // far. The conference table splits at 76 in the same way.
  if (dir) return (n < 100 ? MbbsOffset::DirNamesLow : MbbsOffset::DirNamesHigh) + kTableNameSlot * n;
  return (n < 76 ? MbbsOffset::ConfNamesLow : MbbsOffset::ConfNamesHigh) + kTableNameSlot * n;
}

size_t OrderOffset(bool dir, size_t p) {
  // Same scheme as NameOffset, with one byte for each position.
  if (dir) return (p < 100 ? MbbsOffset::DirOrderLow : MbbsOffset::DirOrderHigh) + p;
  return (p < 76 ? MbbsOffset::ConfOrderLow : MbbsOffset::ConfOrderHigh) + p;
}

template <size_t N>
void WriteTable(MbbsConfig& cfg, bool dir, const std::vector<TableEntry>& entries) {
  std::array<bool, N> taken{};
  std::array<uint8_t, N> order{};
  FillOrder(entries, taken, order);
  // Names are stored by number, while the order bytes below are stored by position and hold
  // numbers. Positions that no entry took keep what cfg already contains.
  for (const TableEntry& e : entries) WritePString(cfg.data(), NameOffset(dir, e.number), kTableNameCapacity, e.name);
  for (size_t p = 0; p < N; ++p)
    if (taken[p]) WriteU8(cfg.data(), OrderOffset(dir, p), order[p]);
}

template <typename T>
int HighestNumber(const std::vector<T>& items, int T::*field) {
  // An empty list gives 0.
  int highest = 0;
  for (const T& item : items) highest = std::max(highest, item.*field);
  return highest;
}

}  // namespace

MbbsConfig BuildMbbsConfig(const BoardDescription& board) {
  MbbsConfig cfg{};
  WriteU16(cfg.data(), MbbsOffset::ConfigVersion, board.configVersion);
  SetMbbsBbsName(cfg, board.bbsName);
  SetMbbsDataPath(cfg, board.dataPath);
  // Files count too, so a directory that has records but no dir statement still raises the limit.
  // An explicit highest-dir replaces the result, even with a lower number.
  const int highestDir =
      std::max(HighestNumber(board.dirs, &TableEntry::number), HighestNumber(board.files, &FileSpec::dir));
  WriteU16(cfg.data(), MbbsOffset::HighestDir, board.highestDir.value_or(static_cast<uint16_t>(highestDir)));
  WriteU16(cfg.data(), MbbsOffset::HighestConf,
           board.highestConf.value_or(static_cast<uint16_t>(HighestNumber(board.confs, &TableEntry::number))));
  WriteU16(cfg.data(), MbbsOffset::SubstNumber, board.substNumber);
  WriteU16(cfg.data(), MbbsOffset::PublicConf, board.publicConf);
  WriteTable<kDirCount>(cfg, true, board.dirs);
  WriteTable<kConfCount>(cfg, false, board.confs);
  // Runs after the last regular field, because an earlier patch could be overwritten.
  ApplyPatches(cfg.data(), cfg.size(), board.mbbsRaw, "mbbs-raw");
  return cfg;
}

void EncodeFildirRecord(const FileSpec& file, uint8_t* raw) {
  using namespace FildirOffset;
  // FildirStream reuses its buffer, so bytes of an earlier record must be cleared before the
  // fields are written.
  std::fill(raw, raw + kFildirRecordSize, 0);
  WritePString(raw, FileName, kFileNameCapacity, file.name);
  WritePString(raw, FilePath, kFilePathCapacity, file.path);
  WritePString(raw, Description, kDescriptionCapacity, file.description);
  // Carries just the date, time and size fields to the shared writer; the rest of the record is
  // written directly.
  FildirRecord dateTimeSize;
  dateTimeSize.Year = file.year;
  dateTimeSize.Month = file.month;
  dateTimeSize.Day = file.day;
  dateTimeSize.Hour = file.hour;
  dateTimeSize.Minute = file.minute;
  dateTimeSize.Second = file.second;
  dateTimeSize.FileSize = file.size;
  WriteFildirDateTimeSize(dateTimeSize, raw);
  WriteS32(raw, Downloads, file.downloads);
  WriteU16(raw, DirNumber, file.dirNumber);
  // The cast keeps the bit pattern, so conf=-1 is stored as 65535.
  WriteU16(raw, ConfNumber, static_cast<uint16_t>(file.conf));
  WriteU8(raw, Listable, file.listable);
  WriteU16(raw, MarkWord, file.mark);
  // The limit is one record, so a patch cannot reach into the next one in the buffer.
  ApplyPatches(raw, kFildirRecordSize, file.raw, "file raw");
}

std::string EncodeFilfat(const FatTables& tables, const std::optional<size_t>& size) {
  // The three tables follow each other, kFatRecordSize bytes apart, with four bytes for each
  // entry: FATfinish[2] lies at kFatRecordSize + 8.
  std::string bytes(kFilfatMinimumSize, '\0');
  auto* base = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < kFatEntries; ++i) {
    WriteS32(base, 4 * i, tables.FATstart[i]);
    WriteS32(base, kFatRecordSize + 4 * i, tables.FATfinish[i]);
    WriteS32(base, 2 * kFatRecordSize + 4 * i, tables.FATextend[i]);
  }
  // Cuts the tables short or pads them with zero bytes, depending on the size.
  if (size) bytes.resize(*size, '\0');
  return bytes;
}

// Places the range records first, directory by directory, then the chain records of all
// directories in line order. Files in directory 0, directory 2 and the chain of directory 0 become
// records 0, 1 and 2: directory 0 gets start 0, finish 0, extend 2, and directory 2 gets 1, 1, 3.
// The layout holds pointers into board.files, so the board must outlive it and its file list must
// not change meanwhile.
BoardLayout LayOutRecords(const BoardDescription& board) {
  BoardLayout layout;
  std::array<bool, kDirCount> hasRecords{};
  // Chain records count as well, which separates a directory with an empty range from one without
  // records, whose entries are all -1.
  for (const FileSpec& f : board.files) hasRecords[f.dir] = true;
  for (unsigned d = 0; d < kDirCount; ++d) {
    const size_t first = layout.records.size();
    for (const FileSpec& f : board.files)
      if (f.dir == static_cast<int>(d) && !f.chain) layout.records.push_back(&f);
    const int32_t start = hasRecords[d] ? static_cast<int32_t>(first) : -1;
    // A directory with chain records only gets an empty range (start > finish).
    layout.fat.FATstart[d + 1] = start;
    layout.fat.FATfinish[d + 1] = hasRecords[d] ? static_cast<int32_t>(layout.records.size()) - 1 : -1;
  }
  std::array<int32_t, kDirCount> firstChain;
  firstChain.fill(-1);
  for (const FileSpec& f : board.files)
    if (f.chain) {
      // The first chain record of a directory sets its entry; later ones find it no longer
      // negative.
      if (firstChain[f.dir] < 0) firstChain[f.dir] = static_cast<int32_t>(layout.records.size());
      layout.records.push_back(&f);
    }
  // Directories with records but no chain get this index, one past the last record.
  const int32_t end = static_cast<int32_t>(layout.records.size());
  for (unsigned d = 0; d < kDirCount; ++d)
    layout.fat.FATextend[d + 1] = firstChain[d] >= 0 ? firstChain[d] : hasRecords[d] ? end : -1;
  // Overrides change the tables alone; the records stay where they were placed. They come last, so
  // computed values do not replace them.
  for (const FatOverride& o : board.fat) {
    const size_t i = static_cast<size_t>(o.dir + 1);
    if (o.start) layout.fat.FATstart[i] = *o.start;
    if (o.finish) layout.fat.FATfinish[i] = *o.finish;
    if (o.extend) layout.fat.FATextend[i] = *o.extend;
  }
  return layout;
}

namespace {

void SetBoolean(uint8_t& field, const CfgSetting& s) {
  if (s.values.size() != 1) throw std::invalid_argument(s.field + " takes one value");
  // The number itself is stored, so a flag byte may be something other than 0 or 1.
  field = ParseFlag(s.values[0]);
}

void SetString(std::string& field, const CfgSetting& s) {
  // Several values mean that a text with blanks was not quoted. No value at all empties the field.
  if (s.values.size() > 1) throw std::invalid_argument(s.field + " takes one value (quote it)");
  field = s.values.empty() ? "" : s.values[0];
}

template <size_t N>
void SetTable(std::array<uint8_t, N>& table, const CfgSetting& s) {
  // Tokens work in order on the table as it stands, so earlier entries remain unless none clears
  // them. "none 3 7 3=no" leaves 7 alone set.
  for (const std::string& v : s.values) {
    if (v == "none") {
      table.fill(0);
      continue;
    }
    const size_t eq = v.find('=');
    // Without '=' eq is npos and substr returns the whole token.
    const size_t n = static_cast<size_t>(ParseNumber(v.substr(0, eq), 0, N - 1));
    table[n] = eq == std::string::npos ? 1 : ParseFlag(v.substr(eq + 1));
  }
}

}  // namespace

void ApplyCfgSetting(const CfgSetting& s, ConfigRecord& r) {
  try {
    const std::string& f = s.field;
    if (f == "MbbsConfigPath")
      SetString(r.MbbsConfigPath, s);
    else if (f == "BackupPath")
      SetString(r.BackupPath, s);
    else if (f == "FilelistPath")
      SetString(r.FilelistPath, s);
    else if (f == "LogoPath")
      SetString(r.LogoPath, s);
    else if (f == "DirOrder")
      SetString(r.DirOrder, s);
    else if (f == "Retries" || f == "RetryDelay") {
      if (s.values.size() != 1) throw std::invalid_argument(f + " takes one value");
      (f == "Retries" ? r.Retries : r.RetryDelay) = static_cast<uint16_t>(ParseNumber(s.values[0], 0, 65535));
    } else if (f == "BackupFildir")
      SetBoolean(r.BackupFildir, s);
    else if (f == "UpdateFilelistEntries")
      SetBoolean(r.UpdateFilelistEntries, s);
    else if (f == "IncludePrivate")
      SetBoolean(r.IncludePrivate, s);
    else if (f == "PrivateOnly")
      SetBoolean(r.PrivateOnly, s);
    else if (f == "Sorted")
      SetBoolean(r.Sorted, s);
    else if (f == "LastMonthOnly")
      SetBoolean(r.LastMonthOnly, s);
    else if (f == "ExtendedAscii")
      SetBoolean(r.ExtendedAscii, s);
    else if (f == "DirExcluded")
      SetTable(r.DirExcluded, s);
    else if (f == "ConfExcluded")
      SetTable(r.ConfExcluded, s);
    else
      throw std::invalid_argument("unknown VESKA.CFG field \"" + f + "\"");
  } catch (const std::invalid_argument& e) {
    throw DescriptionError("line " + std::to_string(s.line) + ": " + e.what());
  }
}

ConfigImage BuildVeskaCfg(const BoardDescription& board) {
  ConfigImage image{};
  SetConfigDefaults(image);
  // Read back from the default image, so fields without a setting keep their defaults.
  ConfigRecord record = ReadConfigRecord(image);
  // Set before the loop, so a cfg MbbsConfigPath statement can point VESKA.CFG somewhere other
  // than the file that is written.
  record.MbbsConfigPath = board.mbbsConfigPath;
  for (const CfgSetting& s : board.cfg) ApplyCfgSetting(s, record);
  WriteConfigRecord(record, image);
  // Applied to the encoded image, since WriteConfigRecord could otherwise overwrite the patched
  // bytes.
  ApplyPatches(image.data(), image.size(), board.cfgRaw, "cfg-raw");
  return image;
}

namespace {

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DescriptionError("cannot read " + path);
  // istreambuf_iterator delivers raw bytes; istream_iterator would skip whitespace.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace

void WriteBoard(const BoardDescription& board, BoardFolder& folder) {
  // Must precede the first HostPathFor call, or the files would differ in case. It can switch
  // lowercase on but leaves a folder that already has it alone.
  if (board.lowercaseFiles) folder.lowercase = true;
  const MbbsConfig cfg = BuildMbbsConfig(board);
  std::string mbbs = Bytes(cfg.data(), cfg.size());
  // Resizing follows the patches, so a patch is checked against the full structure even if its
  // bytes are then cut off.
  if (board.mbbsSize) mbbs.resize(*board.mbbsSize, '\0');
  WriteHostFile(HostPathFor(folder, board.mbbsConfigPath), mbbs);

  const BoardLayout layout = LayOutRecords(board);
  std::string fildir(layout.records.size() * kFildirRecordSize, '\0');
  for (size_t n = 0; n < layout.records.size(); ++n)
    EncodeFildirRecord(*layout.records[n], reinterpret_cast<uint8_t*>(fildir.data()) + n * kFildirRecordSize);
  // Blanks after the last record let the file size be something other than a multiple of the
  // record size.
  fildir.append(board.fildirTail, ' ');
  WriteHostFile(HostPathFor(folder, board.dataPath + "FILDIR"), fildir);
  WriteHostFile(HostPathFor(folder, board.dataPath + "FILFAT"), EncodeFilfat(layout.fat, board.filfatSize));

  if (!board.veskaCfgPath.empty()) {
    const ConfigImage image = BuildVeskaCfg(board);
    std::string bytes = Bytes(image.data(), image.size());
    if (board.cfgSize) bytes.resize(*board.cfgSize, '\0');
    WriteHostFile(HostPathFor(folder, board.veskaCfgPath), bytes);
  }
  // Copies come after the built files and blobs after the copies; with equal paths the last one
  // written remains.
  for (const FileCopy& c : board.copies) WriteHostFile(HostPathFor(folder, c.dosPath), ReadHostFile(c.source));
  for (const Blob& b : board.blobs) WriteHostFile(HostPathFor(folder, b.dosPath), std::string(b.size, 'x'));
}
