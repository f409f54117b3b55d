// Little-endian fields and length-prefixed strings.
#include "shared/bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The reads overlap on purpose: FE FF at offset 2 is 0xFFFE unsigned and -2 signed, and FE FF FF
// FF from the same offset is -2 again.
TEST(Bytes, LittleEndianNumbers) {
  std::array<uint8_t, 8> b{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(ReadU16(b.data(), 0), 0x1234);
  EXPECT_EQ(ReadU16(b.data(), 2), 0xFFFE);
  EXPECT_EQ(ReadS16(b.data(), 2), -2);
  EXPECT_EQ(ReadS32(b.data(), 2), -2);
  WriteS32(b.data(), 4, -123456789);
  // Read back before the WriteU8 at offset 7, which overwrites the top byte of this number.
  EXPECT_EQ(ReadS32(b.data(), 4), -123456789);
  WriteU16(b.data(), 0, 0xBEEF);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(b[1], 0xBE);
  WriteU8(b.data(), 7, 9);
  EXPECT_EQ(ReadU8(b.data(), 7), 9);
}

// The array ends with the slot, so trusting the length byte of 200 would read past it.
TEST(Bytes, StringLengthAboveCapacityReadsAsCapacity) {
  std::array<uint8_t, 6> b{200, 'A', 'B', 'C', 'D', 'E'};
  EXPECT_EQ(ReadPString(b.data(), 0, 5), "ABCDE");
  b[0] = 2;
  EXPECT_EQ(ReadPString(b.data(), 0, 5), "AB");
  b[0] = 0;
  EXPECT_EQ(ReadPString(b.data(), 0, 5), "");
}

TEST(Bytes, WritingAStringCutsItAndLeavesTheRestOfTheSlot) {
  std::array<uint8_t, 6> b{0, 'x', 'x', 'x', 'x', 'x'};
  WritePString(b.data(), 0, 5, "ab");
  EXPECT_EQ(b, (std::array<uint8_t, 6>{2, 'a', 'b', 'x', 'x', 'x'}));
  // Eight characters are cut to the capacity of 5, and the length byte says 5, not 8.
  WritePString(b.data(), 0, 5, "abcdefgh");
  EXPECT_EQ(b, (std::array<uint8_t, 6>{5, 'a', 'b', 'c', 'd', 'e'}));
}

}  // namespace
