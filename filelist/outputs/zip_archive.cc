#include "filelist/outputs/zip_archive.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Version made by: MS-DOS (high byte 0), ZIP 2.0.
constexpr uLong kMadeByDos20 = 20;
// MS-DOS file attributes of the members: the archive bit.
constexpr uLong kDosArchiveAttribute = 0x20;
// Internal attributes: the member is text.
constexpr uLong kTextMember = 1;
// Sizes and offsets must fit the 32-bit fields: beyond them minizip would
// add ZIP64 fields, which DOS tools do not read.
constexpr uint64_t kLargest32 = 0xFFFFFFFEu;
constexpr size_t kLargestText = 0xFFFF;

void Fail(ZipArchive& zip, const std::string& reason) {
  if (zip.failed) return;
  zip.failed = true;
  zip.reason = reason;
}

ZipArchive& ArchiveOf(voidpf stream) { return *static_cast<ZipArchive*>(stream); }

// minizip's file functions, on the archive's descriptor and its own
// position (the descriptor's offset is never used: pread and pwrite).
voidpf ZCALLBACK OpenArchive(voidpf, const void* archive, int) { return const_cast<void*>(archive); }

uLong ZCALLBACK ReadArchive(voidpf, voidpf stream, void* buffer, uLong size) {
  ZipArchive& zip = ArchiveOf(stream);
  const ssize_t n = pread(zip.fd, buffer, size, static_cast<off_t>(zip.position));
  if (n < 0) return 0;
  zip.position += static_cast<uint64_t>(n);
  return static_cast<uLong>(n);
}

// A write that fails is kept as the archive's failure and taken as done
// from then on: minizip is never told, because some of its paths give up
// without freeing what they hold when a write fails. The archive is
// reported failed by its own checks.
uLong ZCALLBACK WriteArchive(voidpf, voidpf stream, const void* buffer, uLong size) {
  ZipArchive& zip = ArchiveOf(stream);
  const char* data = static_cast<const char*>(buffer);
  for (uLong done = 0; done < size && !zip.failed;) {
    const ssize_t n = pwrite(zip.fd, data + done, size - done, static_cast<off_t>(zip.position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(zip, std::string("cannot be written: ") + std::strerror(n < 0 ? errno : ENOSPC));
      break;
    }
    done += static_cast<uLong>(n);
    zip.position += static_cast<uint64_t>(n);
  }
  if (zip.position > zip.end) zip.end = zip.position;
  return size;
}

ZPOS64_T ZCALLBACK TellArchive(voidpf, voidpf stream) { return ArchiveOf(stream).position; }

long ZCALLBACK SeekArchive(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ZipArchive& zip = ArchiveOf(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = zip.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = zip.end;
  zip.position = base + offset;
  return 0;
}

int ZCALLBACK CloseArchive(voidpf, voidpf) { return 0; }

// Never an error to minizip: a failed write is the archive's own (above).
int ZCALLBACK ArchiveError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def FileFunctions() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenArchive;
  functions.zread_file = ReadArchive;
  functions.zwrite_file = WriteArchive;
  functions.ztell64_file = TellArchive;
  functions.zseek64_file = SeekArchive;
  functions.zclose_file = CloseArchive;
  functions.zerror_file = ArchiveError;
  return functions;
}

// A failure of minizip's own, named unless a write already said why.
bool Check(ZipArchive& zip, int result, const char* what) {
  if (result != ZIP_OK) Fail(zip, std::string(what) + " (minizip error " + std::to_string(result) + ")");
  return !zip.failed;
}

bool Usable(ZipArchive& zip) {
  if (zip.zip == nullptr) Fail(zip, "the archive is not open");
  return !zip.failed;
}

// The moment within what DOS time stamps can hold.
LocalDateTime DosRange(const LocalDateTime& t) {
  if (t.year < 1980) return {1980, 1, 1, 0, 0, 0};
  if (t.year > 2107) return {2107, 12, 31, 23, 59, 58};
  return t;
}

}  // namespace

ZipArchive::~ZipArchive() {
  if (zip != nullptr) zipClose(static_cast<zipFile>(zip), nullptr);
}

uint32_t DosDateTime(const LocalDateTime& time) {
  const LocalDateTime t = DosRange(time);
  const uint32_t date = static_cast<uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
  const uint32_t clock = static_cast<uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
  return date << 16 | clock;
}

bool ZipStart(ZipArchive& zip, int fd) {
  zip.fd = fd;
  zip.position = zip.end = 0;
  zlib_filefunc64_def functions = FileFunctions();
  zip.zip = zipOpen2_64(&zip, APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip.zip == nullptr) Fail(zip, "cannot be started");
  return !zip.failed;
}

bool ZipBeginMember(ZipArchive& zip, std::string_view dosName, const LocalDateTime& time) {
  if (!Usable(zip)) return false;
  if (dosName.size() > kLargestText) {
    Fail(zip, "member name too long");
    return false;
  }
  zip_fileinfo info{};
  // minizip takes the month from 0, as struct tm does; its other fields as
  // the clock gives them.
  const LocalDateTime t = DosRange(time);
  info.tmz_date.tm_year = static_cast<uInt>(t.year);
  info.tmz_date.tm_mon = static_cast<uInt>(t.month - 1);
  info.tmz_date.tm_mday = static_cast<uInt>(t.day);
  info.tmz_date.tm_hour = static_cast<uInt>(t.hour);
  info.tmz_date.tm_min = static_cast<uInt>(t.minute);
  info.tmz_date.tm_sec = static_cast<uInt>(t.second);
  info.internal_fa = kTextMember;
  info.external_fa = kDosArchiveAttribute;
  const std::string name(dosName);
  // The variant that sets version made by and writes no ZIP64 field.
  const int result = zipOpenNewFileInZip4_64(static_cast<zipFile>(zip.zip), name.c_str(), &info, nullptr, 0, nullptr, 0,
                                             nullptr, Z_DEFLATED, kZipLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                             Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByDos20, 0, 0);
  zip.inMember = result == ZIP_OK;
  zip.memberBytes = 0;
  return Check(zip, result, "member cannot be started");
}

bool ZipWrite(ZipArchive& zip, std::string_view bytes) {
  if (!Usable(zip) || bytes.empty()) return !zip.failed;
  zip.memberBytes += bytes.size();
  if (zip.memberBytes > kLargest32 || zip.end > kLargest32) {
    Fail(zip, "larger than a ZIP archive without ZIP64 fields holds (4 GiB)");
    return false;
  }
  // minizip takes at most an unsigned int at a time.
  constexpr size_t kChunk = 1u << 30;
  for (size_t at = 0; at < bytes.size() && !zip.failed; at += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - at);
    Check(zip, zipWriteInFileInZip(static_cast<zipFile>(zip.zip), bytes.data() + at, static_cast<unsigned>(n)),
          "member cannot be written");
  }
  return !zip.failed;
}

bool ZipEndMember(ZipArchive& zip) {
  if (!Usable(zip)) return false;
  zip.inMember = false;
  return Check(zip, zipCloseFileInZip(static_cast<zipFile>(zip.zip)), "member cannot be completed");
}

bool ZipFinish(ZipArchive& zip, std::string_view comment) {
  if (!Usable(zip)) return false;
  if (zip.inMember) ZipEndMember(zip);
  if (zip.end > kLargest32) Fail(zip, "larger than a ZIP archive without ZIP64 fields holds (4 GiB)");
  const std::string text(comment.substr(0, kLargestText));
  const int result = zipClose(static_cast<zipFile>(zip.zip), text.c_str());
  zip.zip = nullptr;
  return Check(zip, result, "cannot be completed");
}
