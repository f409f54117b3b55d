#include "filelist/board/listed_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "shared/bytes.h"

namespace {

using Raw = std::array<uint8_t, kFildirRecordSize>;

// A raw record with every field the listing shows set apart from its
// neighbours, and the bytes around them filled, so that a field read at
// the wrong offset or width shows.
Raw RawRecord(const std::string& name, const std::string& description, int32_t size, int16_t conf, uint16_t mark) {
  Raw raw;
  raw.fill(0xA5);
  WritePString(raw.data(), FildirOffset::FileName, kFileNameCapacity, name);
  WritePString(raw.data(), FildirOffset::Description, kDescriptionCapacity, description);
  WriteU8(raw.data(), FildirOffset::Year, 95);
  WriteU8(raw.data(), FildirOffset::Month, 3);
  WriteU8(raw.data(), FildirOffset::Day, 28);
  WriteS32(raw.data(), FildirOffset::FileSize, size);
  WriteS32(raw.data(), FildirOffset::Downloads, 65539);
  WriteU16(raw.data(), FildirOffset::ConfNumber, static_cast<uint16_t>(conf));
  WriteU16(raw.data(), FildirOffset::MarkWord, mark);
  return raw;
}

void ExpectSameFields(const ListedRecord& got, const ListedRecord& want, const std::string& where) {
  EXPECT_EQ(got.number, want.number) << where;
  EXPECT_EQ(got.name, want.name) << where;
  EXPECT_EQ(got.description, want.description) << where;
  EXPECT_EQ(got.day, want.day) << where;
  EXPECT_EQ(got.month, want.month) << where;
  EXPECT_EQ(got.year, want.year) << where;
  EXPECT_EQ(got.fileSize, want.fileSize) << where;
  EXPECT_EQ(got.downloads, want.downloads) << where;
  EXPECT_EQ(got.confNumber, want.confNumber) << where;
  EXPECT_EQ(got.markWord, want.markWord) << where;
}

const std::vector<Raw>& Records() {
  static const std::vector<Raw> records = {
      RawRecord("TOOLS.ZIP", "Disk utilities", 2345678, 0, 0xFFFF),
      RawRecord("LONGNAME.ZIP", std::string(40, 'd'), -1, -2, 0x1234),  // both texts at their longest
      RawRecord("A", "", 0, 32767, 0),
  };
  return records;
}

// The fields seen in place are those the record read whole holds: the
// listing and the statistics read the same record alike.
TEST(ListedRecordTest, RawFieldsAreThoseOfTheRecordReadWhole) {
  for (size_t i = 0; i < Records().size(); ++i) {
    const Raw& raw = Records()[i];
    const ListedRecord seen = ListedRecordOfRaw(raw.data(), static_cast<uint32_t>(100 + i));
    EXPECT_EQ(seen.number, 100 + i);
    const FildirRecord read = ReadFildirRecord(raw.data());
    ListedRecord whole = ListedRecordOf(read);
    whole.number = seen.number;
    ExpectSameFields(seen, whole, "record " + std::to_string(i));
  }
  const ListedRecord tools = ListedRecordOfRaw(Records()[0].data(), 0);
  EXPECT_EQ(tools.name, "TOOLS.ZIP");
  EXPECT_EQ(tools.description, "Disk utilities");
  EXPECT_EQ(tools.day, 28);
  EXPECT_EQ(tools.month, 3);
  EXPECT_EQ(tools.year, 95);
  EXPECT_EQ(tools.fileSize, 2345678);
  EXPECT_EQ(tools.downloads, 65539);
  EXPECT_EQ(ListedRecordOfRaw(Records()[1].data(), 0).confNumber, -2);
}

// A kept copy gives back every field of the record kept, and stays the same
// after the raw record it came from is gone.
TEST(ListedRecordTest, KeptCopiesGiveBackTheRecords) {
  KeptRecords kept;
  ReserveKept(kept, 2);  // fewer than kept: the copies grow past what was reserved
  for (int round = 0; round < 2; ++round) {
    std::vector<Raw> raws = Records();
    for (size_t i = 0; i < raws.size(); ++i) Keep(kept, ListedRecordOfRaw(raws[i].data(), static_cast<uint32_t>(i)));
    for (Raw& raw : raws) raw.fill(0);
    ASSERT_EQ(KeptCount(kept), Records().size());
    for (size_t i = 0; i < Records().size(); ++i)
      ExpectSameFields(KeptRecordAt(kept, i), ListedRecordOfRaw(Records()[i].data(), static_cast<uint32_t>(i)),
                       "round " + std::to_string(round) + ", copy " + std::to_string(i));
    kept = {};
    EXPECT_EQ(KeptCount(kept), 0u);
  }
}

}  // namespace
