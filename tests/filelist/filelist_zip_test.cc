// The zipped FILELIST's members: their DOS names, their bytes as written,
// and the old archive kept when the new one fails.
#include "filelist/outputs/filelist_zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "shared/bytes.h"
#include "support/temp_dir.h"

namespace {

// The member name is the part after the last slash, backslash or colon, in capitals, cut to eight
// and three characters. Spaces and all dots but the last become underscores, an empty base becomes
// FILELIST, and an empty name FILELIST.TXT. Lower case alone still counts as a DOS name, but any
// other change does not.
TEST(FilelistZipTest, MemberNames) {
  struct Case {
    const char* path;
    const char* member;
    bool dos83;
  } cases[] = {
      {"C:\\BBS\\FILELIST.TXT", "FILELIST.TXT", true},
      {"C:FILES.LST", "FILES.LST", true},
      {"/srv/bbs/files/filelist.txt", "FILELIST.TXT", true},
      {"NEWFILES", "NEWFILES", true},
      {"new files.txt", "NEW_FILE.TXT", false},
      {"catalogue.text", "CATALOGU.TEX", false},
      {"a.b.c", "A_B.C", false},
      {"FILE.", "FILE", false},
      {".profile", "FILELIST.PRO", false},
      {"", "FILELIST.TXT", false},
      {"C:\\BBS\\", "FILELIST.TXT", false},
      {"NEW\x81.TXT", "NEW\x81.TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosMemberName(c.path), c.member) << c.path;
    EXPECT_EQ(IsDos83Name(c.path), c.dos83) << c.path;
  }
}

// Offsets of the central directory's entries, from the end record.
struct Central {
  std::string name;
  // The size before compression, which can be compared with the number of bytes handed in.
  uint32_t size;
};

std::vector<Central> CentralEntries(const std::string& zip) {
  const auto* base = reinterpret_cast<const uint8_t*>(zip.data());
  // The end record has 22 fixed bytes followed by the archive comment. The search therefore starts
  // at the last place it could begin and steps back over the comment to its signature.
  size_t end = zip.size() - 22;
  while (end > 0 && static_cast<uint32_t>(ReadS32(base, end)) != 0x06054b50u) --end;
  std::vector<Central> entries;
  size_t at = static_cast<uint32_t>(ReadS32(base, end + 16));
  for (int i = 0; i < ReadU16(base, end + 10); ++i) {
    const uint16_t nameLength = ReadU16(base, at + 28);
    entries.push_back({zip.substr(at + 46, nameLength), static_cast<uint32_t>(ReadS32(base, at + 24))});
    // An entry is 46 fixed bytes, then the name, the extra field and a comment, all of variable
    // length. Leaving one out would put the next read in the middle of an entry.
    at += 46 + nameLength + ReadU16(base, at + 30) + ReadU16(base, at + 32);
  }
  return entries;
}

TEST(FilelistZipTest, BothMembersAsWrittenAndTheComment) {
  TempDir dir;
  FilelistZip out;
  ASSERT_TRUE(BeginFilelistZip(out, dir.Path("FILELIST.ZIP"), "FILELIST.TXT", "NEWFILES.TXT", 0, 0)) << out.reason;
  ZipFilelistBytes(out, "LOGO\r\n");  // before the head: kept until the creation time is known
  // The two texts arrive in turns, yet each member must hold just its own: 6 + 6 = 12 bytes for
  // the list and 7 + 7 = 14 for the new files.
  ZipNewListBytes(out, "new 1\r\n");
  ZipFilelistCreated(out, {2026, 12, 31, 4, 15, 0});
  ZipFilelistBytes(out, "head\r\n");
  ZipNewListBytes(out, "new 2\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("FILELIST.ZIP"))) << "nothing under the name until complete";
  ASSERT_TRUE(FinishFilelistZip(out, ZipComment("Nordlys", out.created))) << out.reason;
  const std::string zip = dir.Read("FILELIST.ZIP");
  const std::vector<Central> entries = CentralEntries(zip);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "FILELIST.TXT");
  EXPECT_EQ(entries[0].size, 12u);
  EXPECT_EQ(entries[1].name, "NEWFILES.TXT");
  EXPECT_EQ(entries[1].size, 14u);
  // The archive comment is the last thing in a zip file, so the file itself ends with it.
  EXPECT_TRUE(zip.ends_with("FILELIST of Nordlys, created 2026-12-31 04:15:00"));
}

TEST(FilelistZipTest, AFailureKeepsTheOldArchive) {
  TempDir dir;
  dir.Write("FILELIST.ZIP", "the old archive");
  {
    FilelistZip out;
    // With an empty name for the second member, the archive is begun with the file list alone.
    ASSERT_TRUE(BeginFilelistZip(out, dir.Path("FILELIST.ZIP"), "FILELIST.TXT", "", 0, 0));
    ZipFilelistCreated(out, {2026, 1, 1, 0, 0, 0});
    ZipFilelistBytes(out, "text");
    out.zip.fd = -1;  // every write from now on fails
    // A failed write is not reported here. It is remembered, and FinishFilelistZip returns false
    // with the reason set.
    ZipFilelistBytes(out, std::string(1 << 20, 'x'));
    EXPECT_FALSE(FinishFilelistZip(out, "c"));
    EXPECT_FALSE(out.reason.empty());
  }
  // Read after the block has ended, so the check covers what destroying the unfinished archive
  // does as well.
  EXPECT_EQ(dir.Read("FILELIST.ZIP"), "the old archive");

  FilelistZip into;  // a folder is not replaced
  std::filesystem::create_directory(dir.Path("DIR.ZIP"));
  EXPECT_FALSE(BeginFilelistZip(into, dir.Path("DIR.ZIP"), "FILELIST.TXT", "", 0, 0));
  EXPECT_FALSE(into.reason.empty());
}

}  // namespace
