// The archive as DOS unzip tools read it: the header fields, byte by byte,
// against the rules they hold to, and the members inflated back.
#include "filelist/outputs/zip_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "shared/bytes.h"
#include "support/temp_dir.h"

namespace {

// Offsets of the ZIP headers' fields.
namespace LocalHeader {
// Offsets count from the first byte of the header's signature. Name is also the length of the
// fixed part, so adding the name's length gives the end of the name; the same holds for the
// central header below.
constexpr size_t Signature = 0, Needed = 4, Flags = 6, Method = 8, Time = 10, Date = 12, Crc = 14, Packed = 18,
                 Size = 22, NameLength = 26, ExtraLength = 28, Name = 30;
}
namespace CentralHeader {
constexpr size_t Signature = 0, MadeBy = 4, Needed = 6, Flags = 8, Method = 10, Time = 12, Date = 14, Crc = 16,
                 Packed = 20, Size = 24, NameLength = 28, ExtraLength = 30, CommentLength = 32, Internal = 36,
                 External = 38, LocalOffset = 42, Name = 46;
}
namespace EndRecord {
// The comment starts at byte 22, right after the fixed part, and runs to the end of the archive.
constexpr size_t Signature = 0, Entries = 10, CentralSize = 12, CentralOffset = 16, CommentLength = 20, Comment = 22;
}

// ReadS32 gives a signed value; the cast keeps its 32 bits, so a CRC with the top bit set compares
// equal to an unsigned one.
uint32_t U32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(ReadS32(reinterpret_cast<const uint8_t*>(bytes.data()), at));
}
uint16_t U16(const std::string& bytes, size_t at) {
  return ReadU16(reinterpret_cast<const uint8_t*>(bytes.data()), at);
}

// size must be the member's exact original length, as the output buffer does not grow.
std::string Inflated(const std::string& packed, size_t size) {
  std::string out(size, '\0');
  z_stream z{};
  // Negative window bits select raw deflate data: a ZIP member has no zlib header or checksum
  // around it.
  inflateInit2(&z, -MAX_WBITS);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // All input and room for all output are given at once, so Z_STREAM_END means the stream ended
  // within size bytes. One that ends early leaves zero bytes at the tail, which the caller's
  // comparison catches.
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  EXPECT_EQ(result, Z_STREAM_END);
  return out;
}

struct Member {
  std::string name, bytes;
};

// An archive of the members, all stamped with time, written in pieces.
std::string ArchiveOf(const TempDir& dir, const std::vector<Member>& members, const LocalDateTime& time,
                      const std::string& comment) {
  const std::string path = dir.Path("a.zip");
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  {
    // The inner block ends the ZipArchive before its descriptor is closed.
    ZipArchive zip;
    EXPECT_TRUE(ZipStart(zip, fd));
    for (const Member& m : members) {
      EXPECT_TRUE(ZipBeginMember(zip, m.name, time));
      // Pieces of 7000 bytes make the CRC, the sizes and the deflate stream run on across several
      // calls. An empty member gets no ZipWrite call at all.
      for (size_t at = 0; at < m.bytes.size(); at += 7000) EXPECT_TRUE(ZipWrite(zip, m.bytes.substr(at, 7000)));
      EXPECT_TRUE(ZipEndMember(zip));
    }
    EXPECT_TRUE(ZipFinish(zip, comment)) << zip.reason;
  }
  close(fd);
  return dir.Read("a.zip");
}

// The number and the size change from line to line, so the text compresses well without being one
// repeated line. The byte 0xB3 keeps the members from being pure ASCII.
std::string ListingText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "FILE" + std::to_string(i) + ".ZIP  12-31-26  " + std::to_string(i * 37 % 9000) + "K  \xb3 a file\r\n";
  return text;
}

TEST(ZipArchiveTest, HeadersFollowTheDosRulesAndMembersInflateBack) {
  TempDir dir;
  const LocalDateTime created{2026, 12, 31, 23, 59, 58};
  const std::vector<Member> members = {{"FILELIST.TXT", ListingText(5000)}, {"NEWFILES.TXT", ListingText(3)}};
  const std::string zip = ArchiveOf(dir, members, created, "Nordlys BBS FILELIST, 2026-12-31 23:59:58");
  // The end record is 22 fixed bytes and the comment, here 41 characters, so it is found by
  // counting back from the end.
  const size_t end = zip.size() - 22 - 41;
  ASSERT_EQ(U32(zip, end + EndRecord::Signature), 0x06054b50u);
  EXPECT_EQ(U16(zip, end + EndRecord::Entries), 2);
  ASSERT_EQ(U16(zip, end + EndRecord::CommentLength), 41);
  EXPECT_EQ(zip.substr(end + EndRecord::Comment), "Nordlys BBS FILELIST, 2026-12-31 23:59:58");
  // The central directory must stop exactly where the end record starts, with no bytes between.
  EXPECT_EQ(U32(zip, end + EndRecord::CentralOffset) + U32(zip, end + EndRecord::CentralSize), end);

  // 2026-12-31 23:59:58 as DOS packs it: years from 1980, months from 1, seconds halved.
  const uint16_t dosDate = (46 << 9) | (12 << 5) | 31, dosTime = (23 << 11) | (59 << 5) | 29;
  // Walks the central directory from its start, one header per member in the order they were
  // added; each header leads to its local header through LocalOffset.
  size_t central = U32(zip, end + EndRecord::CentralOffset);
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(U32(zip, central + CentralHeader::Signature), 0x02014b50u);
    const size_t local = U32(zip, central + CentralHeader::LocalOffset);
    ASSERT_EQ(U32(zip, local + LocalHeader::Signature), 0x04034b50u);
    // The CRC is computed anew from the original bytes, not taken from the archive.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(m.bytes.data()), static_cast<uInt>(m.bytes.size())));
    // Made by holds the system in its high byte, 0 for MS-DOS, and the version in the low byte, 20
    // for 2.0. In the flags, bit 0 means encryption and bit 3 a data descriptor after the data,
    // hence the mask 0x9. With bit 3 clear the local header itself must hold the CRC and sizes.
    struct Field {
      const char* what;
      uint32_t got, want;
    } fields[] = {
        {"made by: MS-DOS, ZIP 2.0", U16(zip, central + CentralHeader::MadeBy), 20},
        {"central: version needed 2.0", U16(zip, central + CentralHeader::Needed), 20},
        {"local: version needed 2.0", U16(zip, local + LocalHeader::Needed), 20},
        {"central: no data descriptor, no encryption", U16(zip, central + CentralHeader::Flags) & 0x9u, 0},
        {"local: no data descriptor, no encryption", U16(zip, local + LocalHeader::Flags) & 0x9u, 0},
        {"central: deflated", U16(zip, central + CentralHeader::Method), 8},
        {"local: deflated", U16(zip, local + LocalHeader::Method), 8},
        {"central: DOS time", U16(zip, central + CentralHeader::Time), dosTime},
        {"central: DOS date", U16(zip, central + CentralHeader::Date), dosDate},
        {"local: DOS time", U16(zip, local + LocalHeader::Time), dosTime},
        {"local: DOS date", U16(zip, local + LocalHeader::Date), dosDate},
        {"local: CRC", U32(zip, local + LocalHeader::Crc), crc},
        {"central: CRC", U32(zip, central + CentralHeader::Crc), crc},
        {"local: size", U32(zip, local + LocalHeader::Size), static_cast<uint32_t>(m.bytes.size())},
        {"central: size", U32(zip, central + CentralHeader::Size), static_cast<uint32_t>(m.bytes.size())},
        {"local and central packed sizes", U32(zip, local + LocalHeader::Packed),
         U32(zip, central + CentralHeader::Packed)},
        {"local: no extra field (no ZIP64)", U16(zip, local + LocalHeader::ExtraLength), 0},
        {"central: no extra field (no ZIP64)", U16(zip, central + CentralHeader::ExtraLength), 0},
        {"central: no member comment", U16(zip, central + CentralHeader::CommentLength), 0},
        {"central: a text member", U16(zip, central + CentralHeader::Internal), 1},
        {"central: DOS archive attribute", U32(zip, central + CentralHeader::External), 0x20},
        {"name length", U16(zip, local + LocalHeader::NameLength), static_cast<uint32_t>(m.name.size())},
    };
    for (const Field& f : fields) EXPECT_EQ(f.got, f.want) << f.what;
    EXPECT_EQ(zip.substr(local + LocalHeader::Name, m.name.size()), m.name);
    EXPECT_EQ(zip.substr(central + CentralHeader::Name, m.name.size()), m.name);
    // The packed data follows the name directly because the extra field's length is 0.
    const size_t data = local + LocalHeader::Name + m.name.size();
    EXPECT_EQ(Inflated(zip.substr(data, U32(zip, local + LocalHeader::Packed)), m.bytes.size()), m.bytes);
    // With no extra field and no member comment, the next header is 46 bytes plus the name away:
    // 58 for FILELIST.TXT.
    central += CentralHeader::Name + m.name.size();
  }
  // After the last member the walk must land on the end record, so the headers fill the directory
  // completely.
  EXPECT_EQ(central, end);
  EXPECT_LT(zip.size(), members[0].bytes.size() / 3) << "the text is deflated";
}

// The date is in the high 16 bits, the time in the low 16. Seconds are halved and rounded down: 1
// gives 0, 59 gives 29. The year has seven bits, 1980 to 2107, and times outside are moved to the
// nearest end: 1979 becomes the first moment of 1980, 2108 the last of 2107.
TEST(ZipArchiveTest, DosTimeStampsAndTheirRange) {
  struct Case {
    LocalDateTime time;
    uint32_t dos;
  } cases[] = {
      {{1980, 1, 1, 0, 0, 0}, (1u << 5 | 1u) << 16},
      {{2026, 1, 1, 0, 0, 1}, (46u << 9 | 1u << 5 | 1u) << 16},
      {{2026, 12, 31, 23, 59, 59}, (46u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
      {{1979, 12, 31, 23, 59, 59}, (1u << 5 | 1u) << 16},
      {{2108, 1, 1, 0, 0, 0}, (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
  };
  for (const Case& c : cases) EXPECT_EQ(DosDateTime(c.time), c.dos) << c.time.year << "-" << c.time.month;
}

TEST(ZipArchiveTest, AnEmptyMemberAndAWriteThatFails) {
  TempDir dir;
  const std::string zip = ArchiveOf(dir, {{"EMPTY.TXT", ""}}, {2000, 2, 29, 12, 0, 0}, "");
  // The first member's local header starts at byte 0 of the archive, so the field offsets apply
  // directly.
  EXPECT_EQ(U32(zip, LocalHeader::Size), 0u);
  EXPECT_EQ(U16(zip, LocalHeader::Date), (20 << 9) | (2 << 5) | 29);

  // A descriptor open only for reading: the failure is kept with its reason.
  const int fd = open(dir.Write("ro.zip", "").c_str(), O_RDONLY);
  ZipArchive archive;
  const bool started = ZipStart(archive, fd);
  // The chain stops at the first call that returns false. Which step reports the failed write is
  // left open; the test asks only that one of them does.
  const bool all = started && ZipBeginMember(archive, "A.TXT", {2026, 1, 1, 0, 0, 0}) &&
                   ZipWrite(archive, ListingText(100)) && ZipEndMember(archive) && ZipFinish(archive, "c");
  EXPECT_FALSE(all);
  EXPECT_TRUE(archive.failed);
  EXPECT_NE(archive.reason.find("cannot be written"), std::string::npos) << archive.reason;
  close(fd);
}

}  // namespace
