/*
 * Turns dates, numbers and URL parts into text, and a listed record into the facts the renditions
 * show. The two Append functions add to the caller's string, so a row can grow in one buffer; the
 * others return a new value. Results depend on the arguments, with the run's settings passed in as
 * rules.
 */
#include "filelist/outputs/rendition.h"

#include <charconv>
#include <cstdio>

#include "filelist/board/file_dates.h"
#include "filelist/outputs/output_row.h"

void AppendIsoDate(std::string& out, const CalendarDate& date) {
  if (date.year < 0 || date.year > 9999) {
    // The digits below are right for years 0 to 9999 only; snprintf takes a sign or a fifth digit.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    out += text;
    return;
  }
  const int y = date.year, m = date.month, d = date.day;
  const char text[10] = {static_cast<char>('0' + y / 1000),
                         static_cast<char>('0' + y / 100 % 10),
                         static_cast<char>('0' + y / 10 % 10),
                         static_cast<char>('0' + y % 10),
                         '-',
                         static_cast<char>('0' + m / 10),
                         static_cast<char>('0' + m % 10),
                         '-',
                         static_cast<char>('0' + d / 10),
                         static_cast<char>('0' + d % 10)};
  // The array has no closing zero, so its length is given.
  out.append(text, sizeof text);
}

void AppendNumber(std::string& out, int64_t n) {
  // The longest int64_t has 20 characters with its sign, so to_chars cannot run out of room.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, n);
  out.append(text, static_cast<size_t>(result.ptr - text));
}

std::string IsoDateTime(const LocalDateTime& m) {
  const int offset = UtcOffsetMinutes(m);
  // The sign is split off first, or both / and % would give negative parts: -210 becomes '-', 3
  // and 30, shown as -03:30.
  const int shown = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", m.year, m.month, m.day, m.hour, m.minute,
                m.second, offset < 0 ? '-' : '+', shown / 60, shown % 60);
  return text;
}

Counters SummarySums(const std::vector<ListedDir>& summary) {
  Counters sums;
  for (const ListedDir& dir : summary) sums += dir.stats;
  return sums;
}

ListedFile ListedFileOf(const ListedRecord& record, const RenderRules& rules) {
  ListedFile file;
  file.name = record.name;
  file.description = record.description;
  file.date = FileLineDate(record.day, record.month, record.year);
  file.size = record.fileSize;
  file.downloads = record.downloads;
  file.privateFile = !IsPublicConference(record.confNumber, rules.publicConf);
  file.marked = record.markWord != 0xFFFF;
  file.isNew = rules.newMarks && IsNewFileDated(record.day, record.month, record.year, rules.newCutOff);
  return file;
}

std::string UrlEscaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and index kHex out of range;
    // unsigned it gives 14 and 9, so %E9.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}
