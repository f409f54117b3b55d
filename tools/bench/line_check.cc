// Checks that the FILELIST line writer gives, byte for byte, the line that
// the text helpers compose (name padded to 12, the date through the day
// count and back, Format_Real of the size in K, the download count in 4
// columns, the description and the mark, cut to 80, mark in front).
// It also checks the sorted listing's name order against a stable sort, and
// the name and folder parts of paths against the parts taken with copies.
//   qz-line-check [--full]     exit 0 when every line and every order agrees
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "filelist/board/sorted_list.h"
#include "filelist/outputs/file_line.h"
#include "shared/bytes.h"
#include "shared/fildir_record.h"
#include "shared/fileshare.h"
#include "shared/text.h"

namespace {

// The line the writer gives of a record read whole.
Text BuildFileLine(const FildirRecord& record, uint16_t publicConf) {
  Text line;
  AppendFileLine(ListedRecordOf(record), publicConf, line);
  return line;
}

// The line as the text helpers compose it.
Text ComposedLine(const FildirRecord& r, uint16_t publicConf) {
  const Text stored = Date_Text(r.Day, r.Month, r.Year, 5);
  const Text date = Left_Part(Date_Of_Day_Number(Day_Number(stored, 5), 5), 8);
  Text size = Left_Part(Format_Real(r.FileSize, 1024, 5, 0), 5);
  if (size == "*****") size = ">10Mb";
  const Text downloads = Pad_String_Left(Long_To_Text(r.Downloads), 4, ' ');
  Text mark;
  mark += r.MarkWord != 0xFFFF ? 'I' : ' ';
  mark += !IsPublicConference(r.ConfNumber, publicConf) ? '*' : ' ';
  Text assembled = Pad_String(r.FileName, 12, ' ') + "  " + date + "  " + size + "K " + downloads + " " +
                   Cut_255(r.Description) + mark;
  assembled = Left_Part(assembled, 80);
  Text line(1, ' ');
  line += Right_Part(assembled, 2);
  line += Left_Part(assembled, static_cast<unsigned>(assembled.size() - 2));
  return line;
}

long failures = 0, checked = 0;

void Check(const FildirRecord& r, uint16_t publicConf, const char* what) {
  ++checked;
  const Text expected = ComposedLine(r, publicConf);
  const Text got = BuildFileLine(r, publicConf);
  if (got == expected) return;
  if (++failures <= 10)
    std::printf("%s: day %u month %u year %u size %d dl %d\n  expected [%s]\n  got      [%s]\n", what, r.Day, r.Month,
                r.Year, r.FileSize, r.Downloads, expected.c_str(), got.c_str());
}

FildirRecord Sample() {
  FildirRecord r;
  r.FileName = "SAMPLE.ZIP";
  r.Description = "A sample description";
  r.Day = 5;
  r.Month = 3;
  r.Year = 95;
  r.FileSize = 123456;
  r.Downloads = 7;
  r.MarkWord = 0xFFFF;
  return r;
}

void CheckDates(unsigned dayMonthLimit) {
  FildirRecord r = Sample();
  for (unsigned day = 0; day < dayMonthLimit; ++day)
    for (unsigned month = 0; month < dayMonthLimit; ++month)
      for (unsigned year = 0; year < 256; ++year) {
        r.Day = static_cast<uint8_t>(day);
        r.Month = static_cast<uint8_t>(month);
        r.Year = static_cast<uint8_t>(year);
        Check(r, 0, "date");
      }
}

void CheckSizes(std::mt19937& random) {
  FildirRecord r = Sample();
  auto at = [&](int64_t size) {
    r.FileSize = static_cast<int32_t>(size);
    Check(r, 0, "size");
  };
  for (int64_t s = -11000000; s <= 11000000; s += 7) at(s);
  for (int64_t s = -3000; s <= 3000; ++s) at(s);
  for (int64_t s = 10230000; s <= 10250000; ++s) at(s);
  for (int64_t s = -1030000; s >= -1060000; --s) at(s);
  for (int64_t s = INT32_MIN; s < INT32_MIN + 3000; ++s) at(s);
  for (int64_t s = INT32_MAX; s > INT32_MAX - 3000; --s) at(s);
  for (int i = 0; i < 2000000; ++i) at(static_cast<int32_t>(random()));
}

void CheckDownloads(std::mt19937& random) {
  FildirRecord r = Sample();
  auto at = [&](int64_t n) {
    r.Downloads = static_cast<int32_t>(n);
    Check(r, 0, "downloads");
  };
  for (int64_t n = -200000; n <= 200000; ++n) at(n);
  for (int64_t n = INT32_MIN; n < INT32_MIN + 100; ++n) at(n);
  for (int64_t n = INT32_MAX; n > INT32_MAX - 100; --n) at(n);
  for (int i = 0; i < 500000; ++i) at(static_cast<int32_t>(random()));
}

Text RandomText(std::mt19937& random, size_t maxLength) {
  Text t(random() % (maxLength + 1), ' ');
  for (char& c : t) c = static_cast<char>(random() % 256);
  return t;
}

// Whole records: random fields, names and descriptions of any length and
// any bytes, every mark and conference combination.
void CheckRecords(std::mt19937& random) {
  for (int i = 0; i < 1000000; ++i) {
    FildirRecord r;
    r.FileName = RandomText(random, i % 3 == 0 ? 20 : 12);
    r.Description = RandomText(random, i % 5 == 0 ? 300 : 40);
    r.Day = static_cast<uint8_t>(random());
    r.Month = static_cast<uint8_t>(random() % 3 == 0 ? random() : random() % 13);
    r.Year = static_cast<uint8_t>(random());
    r.FileSize = static_cast<int32_t>(random() % 2 == 0 ? random() : random() % 20000000);
    r.Downloads = static_cast<int32_t>(random() % 2 == 0 ? random() : random() % 20000);
    r.ConfNumber = static_cast<int16_t>(random() % 4 == 0 ? random() : random() % 4);
    r.MarkWord = static_cast<uint16_t>(random() % 2 == 0 ? 0xFFFF : random());
    Check(r, static_cast<uint16_t>(random() % 4), "record");
  }
}

// Raw records: the in-place writer against the decoded record.
void CheckRawRecords(std::mt19937& random) {
  uint8_t raw[kFildirRecordSize];
  for (int i = 0; i < 1000000; ++i) {
    for (uint8_t& b : raw) b = static_cast<uint8_t>(random());
    if (i % 2 == 0) {
      raw[FildirOffset::FileName] = static_cast<uint8_t>(random() % 13);
      raw[FildirOffset::Description] = static_cast<uint8_t>(random() % 41);
      raw[FildirOffset::Month] = static_cast<uint8_t>(random() % 13);
      raw[FildirOffset::Day] = static_cast<uint8_t>(random() % 32);
    }
    const uint16_t publicConf = static_cast<uint16_t>(random() % 4);
    const FildirRecord r = ReadFildirRecord(raw);
    ++checked;
    const Text expected = ComposedLine(r, publicConf);
    Text got;
    AppendFileLine(ListedRecordOfRaw(raw, 0), publicConf, got);
    if (got != expected && ++failures <= 10)
      std::printf("raw record %d\n  expected [%s]\n  got      [%s]\n", i, expected.c_str(), got.c_str());
  }
}

// The sorted listing's order against a stable sort of the reversed visit
// order by byte-wise name: names with blanks, zero bytes, bytes above 127,
// prefixes of each other and repeats.
void CheckNameOrder(std::mt19937& random) {
  const char alphabet[] = {'A', 'B', '.', ' ', '\0', 'a', static_cast<char>(0x8E), static_cast<char>(0xFF)};
  for (int round = 0; round < 20000; ++round) {
    SortedList list;
    const size_t count = random() % 200;
    std::vector<std::pair<std::string, uint32_t>> expected;
    for (size_t i = 0; i < count; ++i) {
      FildirRecord r;
      r.FileName = std::string(random() % 13, ' ');
      for (char& c : r.FileName) c = alphabet[random() % (round % 2 == 0 ? 3 : sizeof alphabet)];
      InsertSorted(list, r, static_cast<int64_t>(i));
      expected.emplace_back(r.FileName, static_cast<uint32_t>(i));
    }
    std::reverse(expected.begin(), expected.end());
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    OrderSortedList(list);
    ++checked;
    bool same = expected.size() == SortedCount(list);
    for (size_t i = 0; same && i < expected.size(); ++i) same = expected[i].second == SortedRecordNumber(list, i);
    if (!same && ++failures <= 10) std::printf("name order differs in round %d\n", round);
  }
}

// The name part of a path as it was taken with copies of the texts.
std::string ComposedNamePart(const std::string& path) {
  const std::string p = path.substr(0, 79);
  const size_t cut = p.find_last_of("\\/:");
  const std::string rest = cut == std::string::npos ? p : p.substr(cut + 1);
  const size_t dot = rest.rfind('.');
  return (dot == std::string::npos ? rest : rest.substr(0, dot)).substr(0, 8);
}

std::string ComposedDirPart(const std::string& path) {
  const std::string p = path.substr(0, 79);
  const size_t cut = p.find_last_of("\\/:");
  return cut == std::string::npos ? "" : p.substr(0, cut + 1).substr(0, 67);
}

void CheckPathParts(std::mt19937& random) {
  const char alphabet[] = {'A', '.', '\\', '/', ':', 'x', '1'};
  for (int i = 0; i < 1000000; ++i) {
    std::string path(random() % (i % 10 == 0 ? 120 : 20), ' ');
    for (char& c : path) c = alphabet[random() % sizeof alphabet];
    checked += 3;
    if (NamePart(path) != ComposedNamePart(path) && ++failures <= 10) std::printf("name part of [%s]\n", path.c_str());
    if (NamePartView(path) != ComposedNamePart(path) && ++failures <= 10)
      std::printf("name view of [%s]\n", path.c_str());
    if (DirPart(path) != ComposedDirPart(path) && ++failures <= 10) std::printf("dir part of [%s]\n", path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
  std::mt19937 random(12345);
  CheckDates(full ? 256 : 110);
  CheckSizes(random);
  CheckDownloads(random);
  CheckRecords(random);
  CheckRawRecords(random);
  CheckNameOrder(random);
  CheckPathParts(random);
  std::printf("%ld lines checked, %ld differ\n", checked, failures);
  return failures == 0 ? 0 : 1;
}
