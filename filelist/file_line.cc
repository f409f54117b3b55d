#include "filelist/file_line.h"

namespace {

// A file outside the public conference: conference 0 is public, and so is
// the board's public conference when the stored number is not negative.
bool OutsidePublicConference(int16_t confNumber, uint16_t publicConf) {
  if (confNumber == 0) return false;
  return !(confNumber >= 0 && static_cast<uint16_t>(confNumber) == publicConf);
}

Text Mark(const FildirRecord& record, uint16_t publicConf) {
  Text mark;
  mark += record.MarkWord != 0xFFFF ? 'I' : ' ';
  mark += OutsidePublicConference(record.ConfNumber, publicConf) ? '*' : ' ';
  return mark;
}

// The stored date bytes through the day count and back, so impossible
// dates come out as the real date they run into.
Text DateColumn(const FildirRecord& record) {
  const Text stored = Date_Text(record.Day, record.Month, record.Year, 5);
  return Left_Part(Date_Of_Day_Number(Day_Number(stored, 5), 5), 8);
}

Text SizeColumn(int32_t fileSize) {
  Text size = Left_Part(Format_Real(fileSize, 1024, 5, 0), 5);
  return size == "*****" ? Text(">10Mb") : size;
}

Text DownloadsColumn(int32_t downloads) { return Pad_String_Left(Long_To_Text(downloads), 4, ' '); }

}  // namespace

Text BuildFileLine(const FildirRecord& record, uint16_t publicConf) {
  Text assembled = Pad_String(record.FileName, 12, ' ') + "  " + DateColumn(record) + "  " +
                   SizeColumn(record.FileSize) + "K " + DownloadsColumn(record.Downloads) + " " +
                   Cut_255(record.Description) + Mark(record, publicConf);
  assembled = Left_Part(assembled, 80);
  // The mark was assembled last and moves to the front of the written line.
  return " " + Right_Part(assembled, 2) + Left_Part(assembled, assembled.size() - 2);
}
