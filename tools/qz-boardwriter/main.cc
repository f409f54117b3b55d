// qz-boardwriter: the board's side of the concurrency tests.
//
//   qz-boardwriter stamp FILE
//     Seals every record of FILE: a checksum in bytes 141-144 (bytes no field
//     of the system uses) over the record without the date, time and size
//     bytes 115-124 that qz-veska's update rewrites.
//   qz-boardwriter check [--empty-slots] FILE
//     Exit 0 when FILE is a whole number of records and every record is
//     sealed; otherwise prints the first bad record and exits 1. With
//     --empty-slots an all-zero record (an empty slot) passes too, and a
//     line tells how many there were.
//   qz-boardwriter write FILE [--seed N] [--min-records N] [--reopen]
//     Opens FILE as MBBS does (read-write, deny none, 0x42, through the
//     sharing locks) and, until its standard input ends or it gets SIGTERM,
//     appends sealed records, rewrites records in place (all but record 0,
//     the FILELIST's own record in the test boards) and truncates FILE
//     to a whole number of records not below --min-records (default: the
//     size it had). With --reopen it closes FILE between bursts and opens it
//     again with retries, so that a deny-write open of qz-veska can come in
//     between. Prints "writing" once it holds the file and, at the end, how
//     many appends, rewrites, truncations and refused opens it made.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "shared/bytes.h"
#include "shared/fildir_record.h"
#include "shared/fileshare.h"

namespace {

constexpr size_t kSealOffset = 141;
constexpr uint8_t kReadWriteDenyNone = 0x42;

volatile sig_atomic_t stopRequested = 0;
void OnTerminate(int) { stopRequested = 1; }

uint32_t Checksum(const uint8_t* r) {
  uint32_t h = 2166136261u;  // FNV-1a over the sealed bytes
  for (size_t i = 0; i < kFildirRecordSize; ++i) {
    if ((i >= FildirOffset::Year && i < FildirOffset::FileSize + 4) || (i >= kSealOffset && i < kSealOffset + 4))
      continue;
    h = (h ^ r[i]) * 16777619u;
  }
  return h;
}

void Seal(uint8_t* r) { WriteS32(r, kSealOffset, static_cast<int32_t>(Checksum(r))); }
bool Sealed(const uint8_t* r) { return static_cast<uint32_t>(ReadS32(r, kSealOffset)) == Checksum(r); }

std::vector<uint8_t> ReadWhole(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

int Stamp(const char* path) {
  std::vector<uint8_t> bytes = ReadWhole(path);
  for (size_t at = 0; at + kFildirRecordSize <= bytes.size(); at += kFildirRecordSize) Seal(&bytes[at]);
  FILE* f = std::fopen(path, "r+b");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path);
    return 2;
  }
  return 0;
}

bool AllZero(const uint8_t* r) {
  for (size_t i = 0; i < kFildirRecordSize; ++i)
    if (r[i] != 0) return false;
  return true;
}

int Check(const char* path, bool emptySlotsPass) {
  const std::vector<uint8_t> bytes = ReadWhole(path);
  size_t emptySlots = 0;
  if (bytes.size() % kFildirRecordSize != 0) {
    std::printf("%s: %zu bytes, not a whole number of records\n", path, bytes.size());
    return 1;
  }
  for (size_t at = 0; at < bytes.size(); at += kFildirRecordSize) {
    if (Sealed(&bytes[at])) continue;
    if (emptySlotsPass && AllZero(&bytes[at])) {
      ++emptySlots;
      continue;
    }
    std::printf("%s: record %zu is torn\n", path, at / kFildirRecordSize);
    return 1;
  }
  if (emptySlots > 0) std::printf("%s: %zu empty slot(s)\n", path, emptySlots);
  return 0;
}

// A new record of a directory below dirCount, sealed.
void MakeRecord(uint8_t* r, uint32_t serial, std::mt19937& rng, unsigned dirCount) {
  std::memset(r, 0, kFildirRecordSize);
  char name[16];
  std::snprintf(name, sizeof name, "W%07u.ZIP", serial % 10000000u);
  WritePString(r, FildirOffset::FileName, kFileNameCapacity, name);
  WritePString(r, FildirOffset::FilePath, kFilePathCapacity, std::string("C:\\BBS\\FILES\\") + name);
  WritePString(r, FildirOffset::Description, kDescriptionCapacity,
               "Written while qz-veska ran #" + std::to_string(serial));
  WriteU8(r, FildirOffset::Year, static_cast<uint8_t>(90 + rng() % 30));
  WriteU8(r, FildirOffset::Month, static_cast<uint8_t>(1 + rng() % 12));
  WriteU8(r, FildirOffset::Day, static_cast<uint8_t>(1 + rng() % 28));
  WriteS32(r, FildirOffset::FileSize, static_cast<int32_t>(rng() % 5000000));
  WriteS32(r, FildirOffset::Downloads, static_cast<int32_t>(rng() % 500));
  WriteU16(r, FildirOffset::DirNumber, static_cast<uint16_t>(rng() % dirCount));
  WriteU8(r, FildirOffset::Listable, 1);
  WriteU16(r, FildirOffset::MarkWord, 0xFFFF);
  Seal(r);
}

bool InputEnded() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) <= 0) return false;
  char buffer[256];
  return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

struct Counts {
  unsigned appends = 0, rewrites = 0, truncations = 0, refused = 0;
};

// One burst of changes on the open file.
void Burst(SharedFile& f, std::mt19937& rng, int64_t minRecords, uint32_t& serial, Counts& counts) {
  uint8_t record[kFildirRecordSize];
  for (int step = 0; step < 8; ++step) {
    const int64_t records = FileSizeRecords(f);
    const unsigned op = rng() % 10;
    if (op < 4 || records == 0) {  // append
      MakeRecord(record, ++serial, rng, 256);
      SeekRecord(f, records);
      WriteRecord(f, record);
      ++counts.appends;
    } else if (op < 8 && records > 1) {  // rewrite in place; record 0 (the FILELIST's own) stays
      const int64_t n = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(records - 1));
      MakeRecord(record, ++serial, rng, 256);
      SeekRecord(f, n);
      WriteRecord(f, record);
      ++counts.rewrites;
    } else if (records > minRecords) {  // truncate to whole records
      const int64_t keep = minRecords + static_cast<int64_t>(rng() % static_cast<uint64_t>(records - minRecords));
      if (ftruncate(f.fd, keep * static_cast<int64_t>(kFildirRecordSize)) != 0) {
        std::perror("qz-boardwriter: ftruncate");
        std::exit(2);
      }
      ++counts.truncations;
    }
  }
}

int Write(int argc, char** argv) {
  const char* path = argv[2];
  unsigned seed = 1;
  int64_t minRecords = -1;
  bool reopen = false;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc)
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 0));
    else if (a == "--min-records" && i + 1 < argc)
      minRecords = std::strtoll(argv[++i], nullptr, 0);
    else if (a == "--reopen")
      reopen = true;
    else {
      std::fprintf(stderr, "qz-boardwriter: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  std::mt19937 rng(seed);
  SharedFile f(path);
  bool opened = OpenShared(f, kFildirRecordSize, kReadWriteDenyNone, 1000, 0);
  if (!opened) {
    std::printf("busy\n");
    return 1;
  }
  if (minRecords < 0) minRecords = FileSizeRecords(f);
  std::printf("writing\n");
  std::fflush(stdout);
  uint32_t serial = 0;
  Counts counts;
  while (!stopRequested && !InputEnded()) {
    if (!opened) {
      opened = OpenShared(f, kFildirRecordSize, kReadWriteDenyNone, 0, 0);
      if (!opened) {
        ++counts.refused;
        usleep(200);
        continue;
      }
    }
    Burst(f, rng, minRecords, serial, counts);
    if (reopen) {
      CloseFile(f);
      opened = false;
    }
    usleep(reopen ? 300 : 500);
  }
  if (opened) CloseFile(f);
  std::printf("appends %u rewrites %u truncations %u refused %u\n", counts.appends, counts.rewrites, counts.truncations,
              counts.refused);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "stamp") == 0) return Stamp(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "check") == 0 && std::strcmp(argv[2], "--empty-slots") == 0)
    return Check(argv[3], true);
  if (argc >= 3 && std::strcmp(argv[1], "check") == 0) return Check(argv[2], false);
  if (argc >= 3 && std::strcmp(argv[1], "write") == 0) return Write(argc, argv);
  std::fprintf(stderr,
               "usage: qz-boardwriter stamp FILE | check [--empty-slots] FILE | write FILE [--seed N] [--min-records "
               "N] [--reopen]\n");
  return 2;
}
