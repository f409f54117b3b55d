// Block reads of FILDIR: every listed record delivered as it is in the file,
// a record behind the end a short read after the ones before it.
#include "filelist/board/fildir_blocks.h"

#include <gtest/gtest.h>

#include "shared/fildir_record.h"
#include "shared/program_exit.h"
#include "support/temp_dir.h"

namespace {

class FildirBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    // Record n is filled with the character 'A' + n, so record 0 holds A, 19 holds T and 39, the
    // last whole one, holds h. One byte is then enough to identify a record.
    for (int n = 0; n < 40; ++n) bytes += std::string(kFildirRecordSize, static_cast<char>('A' + n));
    bytes += "tail";  // an incomplete last record
    fildir_.name = dir_.Write("FILDIR", bytes);
    const bool opened = OpenShared(fildir_, kFildirRecordSize, kReadDenyNone, 0, 0);
    ASSERT_TRUE(opened);
  }
  static char Mark(const uint8_t* raw) { return static_cast<char>(raw[0]); }

  TempDir dir_;
  SharedFile fildir_;
};

// The callback gets the position in the list, not the record number: record 3 arrives as "2D".
// Record 0 is listed twice and must be delivered twice.
TEST_F(FildirBlocksTest, ListedRecords) {
  const std::vector<uint32_t> records = {0, 0, 3, 19, 20, 39};
  std::string seen;
  ForEachListedRecord(fildir_, records.data(), records.size(), PastTheEnd::ShortRead,
                      [&](size_t index, const uint8_t* raw) {
                        seen += std::to_string(index) + Mark(raw);
                        // Comparing a late byte with the first shows that the pointer is at the
                        // start of a record and not shifted into the next one.
                        EXPECT_EQ(raw[255], raw[0]);
                      });
  EXPECT_EQ(seen, "0A1A2D3T4U5h");
}

TEST_F(FildirBlocksTest, ListedRecordBehindTheEnd) {
  const std::vector<uint32_t> records = {38, 39, 40};
  // Record 40 would begin at the four tail bytes, so it is the first that cannot be read whole.
  std::string seen;
  try {
    ForEachListedRecord(fildir_, records.data(), records.size(), PastTheEnd::ShortRead,
                        [&](size_t, const uint8_t* raw) { seen += Mark(raw); });
    ADD_FAILURE() << "no short read";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code, 100);
  }
  EXPECT_EQ(seen, "gh");
  // A chain simply ends with the file.
  seen.clear();
  // Under EndsList the same record 40 stops the walk without an exception, and 41 and 90 are not
  // delivered either.
  const std::vector<uint32_t> chain = {10, 39, 40, 41, 90};
  ForEachListedRecord(fildir_, chain.data(), chain.size(), PastTheEnd::EndsList,
                      [&](size_t, const uint8_t* raw) { seen += Mark(raw); });
  EXPECT_EQ(seen, "Kh");
}

TEST_F(FildirBlocksTest, RangeRunsIntoTheIncompleteTail) {
  std::string seen;
  try {
    ForEachBlockInRange(fildir_, 37, 45, [&](int64_t first, const uint8_t* raw, uint32_t count) {
      // A block may hold several records, so the record number is first + i and its bytes start i
      // record sizes into raw.
      for (uint32_t i = 0; i < count; ++i) seen += std::to_string(first + i) + Mark(raw + i * kFildirRecordSize);
    });
    ADD_FAILURE() << "no short read";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code, 100);
  }
  EXPECT_EQ(seen, "37f38g39h");
}

}  // namespace
