// Every pair of DOS access-and-sharing modes: the file is held in the first
// mode, then opened in the second. The table is the DOS rule worked out by
// hand: an open succeeds only when its access is not denied by the holder's
// sharing and the holder's access is not denied by its own sharing
// (compatibility mode denies nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shared/fileshare.h"
#include "support/hold_process.h"
#include "support/temp_dir.h"

namespace {

// Access read, write, read-write; each with compatibility, deny all, deny
// write, deny read, deny none.
constexpr uint8_t kModes[15] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x01, 0x11, 0x21,
                                0x31, 0x41, 0x02, 0x12, 0x22, 0x32, 0x42};

// Row: held mode; column: the second open's mode, in the order of kModes.
// Y = the second open succeeds.
constexpr const char* kOpens[15] = {
    // held   read   write  read-write
    /*0x00*/
    "Y.Y.Y"
    "Y.Y.Y"
    "Y.Y.Y",
    /*0x10*/
    "....."
    "....."
    ".....",
    /*0x20*/
    "Y.Y.Y"
    "....."
    ".....",
    /*0x30*/
    "....."
    "Y.Y.Y"
    ".....",
    /*0x40*/
    "Y.Y.Y"
    "Y.Y.Y"
    "Y.Y.Y",
    /*0x01*/
    "Y..YY"
    "Y..YY"
    "Y..YY",
    /*0x11*/
    "....."
    "....."
    ".....",
    /*0x21*/
    "Y..YY"
    "....."
    ".....",
    /*0x31*/
    "....."
    "Y..YY"
    ".....",
    /*0x41*/
    "Y..YY"
    "Y..YY"
    "Y..YY",
    /*0x02*/
    "Y...Y"
    "Y...Y"
    "Y...Y",
    /*0x12*/
    "....."
    "....."
    ".....",
    /*0x22*/
    "Y...Y"
    "....."
    ".....",
    /*0x32*/
    "....."
    "Y...Y"
    ".....",
    /*0x42*/
    "Y...Y"
    "Y...Y"
    "Y...Y",
};

class SharingModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("FILDIR", std::string(512, 'x'));
    setenv("QZ_DRIVE_C", dir_.path.c_str(), 1);
  }
  void TearDown() override { unsetenv("QZ_DRIVE_C"); }

  static bool OpenOnce(SharedFile& f, uint8_t mode) {
    const bool opened = OpenShared(f, 1, mode, 0, 0);
    return opened;
  }

  TempDir dir_;
};

std::string Pair(uint8_t held, uint8_t wanted) {
  char text[40];
  std::snprintf(text, sizeof text, "held 0x%02X, then 0x%02X", held, wanted);
  return text;
}

// Two opens of this process (two open file descriptions).
TEST_F(SharingModesTest, EveryPairWithinOneProcess) {
  for (int h = 0; h < 15; ++h) {
    SharedFile first("C:\\FILDIR");
    ASSERT_TRUE(OpenOnce(first, kModes[h])) << std::hex << int(kModes[h]);
    for (int n = 0; n < 15; ++n) {
      SharedFile second("C:\\FILDIR");
      EXPECT_EQ(OpenOnce(second, kModes[n]), kOpens[h][n] == 'Y') << Pair(kModes[h], kModes[n]);
    }
  }
}

// Another process holds the file, this one opens it second.
TEST_F(SharingModesTest, EveryPairAgainstAnotherProcessHoldingTheFile) {
  for (int h = 0; h < 15; ++h) {
    HeldFile other("C:\\FILDIR", kModes[h]);
    ASSERT_TRUE(other.held) << std::hex << int(kModes[h]);
    for (int n = 0; n < 15; ++n) {
      SharedFile second("C:\\FILDIR");
      EXPECT_EQ(OpenOnce(second, kModes[n]), kOpens[h][n] == 'Y') << Pair(kModes[h], kModes[n]);
    }
  }
}

// This process holds the file, another process opens it second.
TEST_F(SharingModesTest, EveryPairWithAnotherProcessOpeningSecond) {
  for (int h = 0; h < 15; ++h) {
    SharedFile first("C:\\FILDIR");
    ASSERT_TRUE(OpenOnce(first, kModes[h])) << std::hex << int(kModes[h]);
    for (int n = 0; n < 15; ++n) {
      HeldFile other("C:\\FILDIR", kModes[n]);
      EXPECT_EQ(other.held, kOpens[h][n] == 'Y') << Pair(kModes[h], kModes[n]);
    }
  }
}

}  // namespace
