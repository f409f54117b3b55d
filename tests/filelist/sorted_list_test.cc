// The sorted section: name order, equal names last-visited first, and each
// line built from FILDIR as it stands when the section is written.
#include "filelist/board/sorted_list.h"

#include <gtest/gtest.h>

#include "filelist/loop/large_dir.h"
#include "filelist/outputs/outputs.h"
#include "shared/bytes.h"
#include "shared/console.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

namespace {

// Zero bytes fill the fields not set here, so a record's size and download count read as 0. The
// date 95, 1, 2 comes out in the listing as 02/01/95, day first.
std::string RawRecord(const std::string& name, const std::string& description) {
  std::string raw(kFildirRecordSize, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(raw.data());
  WritePString(bytes, FildirOffset::FileName, kFileNameCapacity, name);
  WritePString(bytes, FildirOffset::Description, kDescriptionCapacity, description);
  WriteU8(bytes, FildirOffset::Year, 95);
  WriteU8(bytes, FildirOffset::Month, 1);
  WriteU8(bytes, FildirOffset::Day, 2);
  WriteU8(bytes, FildirOffset::Listable, 1);
  WriteU16(bytes, FildirOffset::MarkWord, 0xFFFF);
  return raw;
}

// Selects the names in the given order and returns them sorted, each as name#record number. The
// number is the name's position in visited, which tells equal names apart: SAME at positions 1, 2
// and 4 comes back as SAME#4, SAME#2, SAME#1.
std::vector<std::string> Order(const std::vector<std::string>& visited) {
  SortedList list;
  NewSortedList(list);
  for (size_t n = 0; n < visited.size(); ++n) {
    FildirRecord r;
    r.FileName = visited[n];
    InsertSorted(list, r, static_cast<int64_t>(n));
  }
  OrderSortedList(list);
  std::vector<std::string> result;
  for (size_t i = 0; i < SortedCount(list); ++i)
    result.push_back(visited[SortedRecordNumber(list, i)] + "#" + std::to_string(SortedRecordNumber(list, i)));
  return result;
}

TEST(SortedListTest, ByteWiseOrderEqualNamesLastVisitedFirst) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Order({"ZIP.ZIP", "ARC.ZIP", "MID.ZIP"}), (V{"ARC.ZIP#1", "MID.ZIP#2", "ZIP.ZIP#0"}));
  // READ is the whole start of READ.ME, so the shorter name goes first.
  EXPECT_EQ(Order({"READ.ME", "READ"}), (V{"READ#1", "READ.ME#0"}));
  // By byte value the dot (0x2E) sorts before 1 (0x31), 1 before B (0x42), and capitals before
  // small letters (0x61).
  EXPECT_EQ(Order({"A1.ZIP", "AB.ZIP", "A.ZIP", "a.zip"}), (V{"A.ZIP#2", "A1.ZIP#0", "AB.ZIP#1", "a.zip#3"}));
  EXPECT_EQ(Order({"X", "SAME", "SAME", "Y", "SAME"}), (V{"SAME#4", "SAME#2", "SAME#1", "X#0", "Y#3"}));
  // Names that sort below a single blank come first, as any other name would sort.
  EXPECT_EQ(Order({"B", " ",
                   "\x01"
                   "A",
                   "\xC4"
                   "Z"}),
            (V{"\x01"
               "A#2",
               " #1", "B#0",
               "\xC4"
               "Z#3"}));
}

TEST(SortedListTest, LinesShowFildirAsItIsWhenTheSectionIsWritten) {
  TempDir dir;
  dir.Write("FILDIR", RawRecord("OLD.ZIP", "first") + RawRecord("B.ZIP", "second"));
  const OutputOptions options;  // the FILELIST alone
  Outputs outputs;
  OpenOutputs({options, dir.Path("FILELIST.TXT"), 0, 0}, outputs);
  StartOutputs(outputs, {}, {});
  SharedFile fildir(dir.Path("FILDIR"));
  const bool opened = OpenShared(fildir, kFildirRecordSize, kReadDenyNone, 0, 0);
  ASSERT_TRUE(opened);
  ConsoleCapture console;

  SortedList list;
  NewSortedList(list);
  std::vector<uint8_t> raw(kFildirRecordSize);
  for (int64_t n = 0; n < 2; ++n) {
    // Record n starts at byte n * 256, so the two records written back to back are read one by
    // one.
    ReadBytesAt(fildir, n * 256, raw.data(), raw.size());
    InsertSorted(list, ReadFildirRecord(raw.data()), n);
  }
  // Record 0 changes after it was selected as OLD.ZIP.
  dir.Write("FILDIR", RawRecord("NEW.ZIP", "changed") + RawRecord("B.ZIP", "second"));
  const SelectionRules rules;
  const SectionWay way{rules, true, fildir, outputs};
  const Text name = "Zero";
  const Counters stats;
  SectionWriter writer{outputs, {0, &name, &stats, &stats}};
  // The list gives the place, the file gives the text: the records are read again through fildir
  // here, so it must stay open until the section is written.
  WriteSortedRecords(way, list, writer);
  EndSection(writer);
  CloseFile(fildir);
  FinishOutputs(outputs);

  EXPECT_EQ(console.text, ".");
  const std::string filelist = dir.Read("FILELIST.TXT");
  const size_t header = filelist.find("Directory: Zero");
  const size_t second = filelist.find("   B.ZIP         02/01/95      0K    0 second\r\n");
  const size_t changed = filelist.find("   NEW.ZIP       02/01/95      0K    0 changed\r\n");
  EXPECT_NE(header, std::string::npos);
  // npos is the largest size_t, so these two comparisons also fail when the header or the B.ZIP
  // line is missing. A missing NEW.ZIP line would pass as the greater value and needs its own
  // check below.
  EXPECT_LT(header, second);
  EXPECT_LT(second, changed) << "placed by its name when selected, written with its new contents\n" << filelist;
  EXPECT_NE(changed, std::string::npos);
}

}  // namespace
