// The one resolver from DOS names to host paths.
#include "shared/dospath.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "shared/text.h"
#include "support/temp_dir.h"

namespace {

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("bbs/data/fildir.dat", "x");
    dir_.Write("bbs/data/Filfat.dat", "x");
    setenv("QZ_DRIVE_C", dir_.path.c_str(), 1);
    unsetenv("QZ_DRIVE_Q");
  }
  void TearDown() override { unsetenv("QZ_DRIVE_C"); }
  TempDir dir_;
};

TEST_F(DosPathTest, DriveAndBothSeparatorsCaseInsensitively) {
  const std::string fildir = dir_.Path("bbs/data/fildir.dat");
  const char* names[] = {"C:\\BBS\\DATA\\FILDIR.DAT", "c:/bbs/data/fildir.dat", "C:\\bbs/Data\\\\FilDir.Dat",
                         "C:BBS\\DATA\\FILDIR.DAT"};
  for (const char* name : names) EXPECT_EQ(std::filesystem::path(ResolveExisting(name)), fildir) << name;
  EXPECT_EQ(std::filesystem::path(ResolveExisting(Upper_String(dir_.Path("bbs/data/FILFAT.DAT")))),
            dir_.Path("bbs/data/Filfat.dat"));
}

TEST_F(DosPathTest, UnmappedDriveAndMissingNamesAreNotFound) {
  EXPECT_EQ(ResolveExisting("Q:\\BBS\\DATA\\FILDIR.DAT"), "");
  EXPECT_EQ(ResolveExisting("C:\\BBS\\NONE\\FILDIR.DAT"), "");
  EXPECT_EQ(ResolveExisting("C:\\BBS\\DATA\\NONE.DAT"), "");
  EXPECT_EQ(ResolveExisting(""), "");
  EXPECT_EQ(ResolveForCreate("Q:\\NEW.TXT"), "");
  EXPECT_EQ(ResolveForCreate("C:\\NONE\\NEW.TXT"), "");
  EXPECT_EQ(ResolveForCreate("C:\\BBS\\"), "");
}

TEST_F(DosPathTest, ExactNameWinsThenTheFirstVariantInByteOrder) {
  dir_.Write("v/README", "1");
  dir_.Write("v/ReadMe", "2");
  dir_.Write("v/readme", "3");
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\v\\readme")), dir_.Path("v/readme"));
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\v\\README")), dir_.Path("v/README"));
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\v\\rEADME")), dir_.Path("v/README"));   // "R" < "r"
}

TEST_F(DosPathTest, CreateInACaseFoldedFolderReplacesAnExistingVariant) {
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\BBS\\DATA\\FILELIST.TXT")),
            dir_.Path("bbs/data/FILELIST.TXT"));
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\BBS\\DATA\\FILFAT.DAT")), dir_.Path("bbs/data/Filfat.dat"));
}

TEST_F(DosPathTest, CreatePassesOverAFolderThatDiffersOnlyInCase) {
  std::filesystem::create_directories(dir_.Path("out/FILELIST.TXT"));
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\OUT\\FileList.txt")), dir_.Path("out/FileList.txt"));
  dir_.Write("out/filelist.txt", "old");
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\OUT\\FileList.txt")), dir_.Path("out/filelist.txt"));
}

TEST_F(DosPathTest, NationalLettersMatchTheirCapitals) {
  dir_.Write("bbs/\x84rlig/\x94l.txt", "x");   // code page bytes of a and o with dots, lower case
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\BBS\\\x8eRLIG\\\x99L.TXT")),
            dir_.Path("bbs/\x84rlig/\x94l.txt"));
}

TEST_F(DosPathTest, RelativeNamesStartInTheCurrentFolder) {
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path);
  EXPECT_EQ(std::filesystem::path(ResolveExisting("BBS\\DATA\\FILDIR.DAT")), "./bbs/data/fildir.dat");
  std::filesystem::current_path(old);
}

}  // namespace
