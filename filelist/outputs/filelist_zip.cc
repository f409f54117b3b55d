/*
 * Writes the FILELIST, and if wanted the new-files list, as members of one ZIP archive. Both texts
 * arrive interleaved, section by section, while the archive takes one member at a time: the
 * FILELIST's bytes go straight in, the other list's wait in a spool file and are copied in at the
 * finish. The order is begin, creation time, bytes, finish. The first failure is kept in the
 * FilelistZip, later calls then write nothing, and the finish callback turns it into a warning.
 */
#include "filelist/outputs/filelist_zip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "filelist/board/file_dates.h"
#include "filelist/outputs/file_line.h"
#include "filelist/outputs/filelist_head.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/rendition_file.h"
#include "shared/bytes.h"
#include "shared/cause_line.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"

namespace {

constexpr size_t kSpoolPiece = 1 << 16;

// The colon counts as a separator, so "C:LIST.TXT" gives "LIST.TXT". A path ending in a separator
// gives an empty name, which callers must handle.
std::string_view LastName(std::string_view path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The bytes DOS takes in a file name besides letters and digits (and all
// of 128 to 255).
bool DosNameByte(unsigned char b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b >= 128) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(b)) != std::string_view::npos;
}

// Only a to z change; bytes from 128 up depend on a code page and stay as they are.
char DosUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Keeps the first reason only, since later failures are often just its consequences.
void Fail(FilelistZip& out, const std::string& reason) {
  if (out.failed) return;
  out.failed = true;
  out.reason = reason;
}

// The file given up; the archive's descriptor is gone with it, so nothing
// more can reach the number the system may hand out again.
void GiveUp(FilelistZip& out) {
  out.zip.fd = -1;
  AbandonFile(out.file);
}

// Copies a failure of the archive writer into out and tells whether either has failed. It has to
// follow the Zip calls, whose errors would otherwise stay in out.zip unnoticed.
bool ZipFailed(FilelistZip& out) {
  if (out.zip.failed) Fail(out, out.zip.reason);
  return out.failed;
}

// The member is given out.created as its time, which is why bytes that come before the creation
// time are held in early and written first here.
void StartMember(FilelistZip& out) {
  out.begun = true;
  if (ZipBeginMember(out.zip, out.filelistMember, out.created)) ZipWrite(out.zip, out.early);
  out.early = std::string();
  ZipFailed(out);
}

// An unnamed file beside the archive, or in the temporary folder where
// that folder does not allow one.
int OpenSpool(const SharedFile& file) {
  int fd = file.dirFd >= 0 ? openat(file.dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  if (fd < 0) {
    if (FILE* spool = std::tmpfile()) {
      // fclose closes the stream's own descriptor; the duplicate keeps the nameless file alive.
      fd = dup(fileno(spool));
      std::fclose(spool);
    }
  }
  return fd;
}

// Copies exactly out.spooled bytes, reading at explicit offsets, so the descriptor's own position
// does not matter. A read of 0 before that count means the file is short and is a failure, not the
// end.
void AddSpooledMember(FilelistZip& out) {
  if (!ZipBeginMember(out.zip, out.newListMember, out.created)) return;
  std::string piece(kSpoolPiece, '\0');
  for (uint64_t at = 0; at < out.spooled && !out.zip.failed;) {
    const ssize_t n = pread(out.spoolFd, piece.data(), piece.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(out, "the new-files list's bytes cannot be read back: " +
                    std::string(n < 0 ? std::strerror(errno) : "the file is short"));
      return;
    }
    ZipWrite(out.zip, std::string_view(piece.data(), static_cast<size_t>(n)));
    at += static_cast<uint64_t>(n);
  }
  ZipEndMember(out.zip);
}

}  // namespace

// The spool has no name in any folder, so closing its last descriptor also frees its space.
FilelistZip::~FilelistZip() {
  if (spoolFd >= 0) close(spoolFd);
}

// Makes an 8.3 name out of any path by cutting and replacing: "My list.text" becomes
// "MY_LIST.TEX". The last dot starts the extension, so "a.b.html" becomes "A_B.HTM", the inner dot
// turning into an underscore.
std::string DosMemberName(std::string_view path) {
  const std::string_view name = LastName(path);
  if (name.empty()) return "FILELIST.TXT";
  const size_t dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot),
                         extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  std::string member;
  for (const char c : stem.substr(0, 8)) member += DosNameByte(static_cast<unsigned char>(c)) ? DosUpper(c) : '_';
  // A name such as ".txt" has no stem and becomes "FILELIST.TXT".
  if (member.empty()) member = "FILELIST";
  if (!extension.empty()) {
    member += '.';
    for (const char c : extension.substr(0, 3))
      member += DosNameByte(static_cast<unsigned char>(c)) ? DosUpper(c) : '_';
  }
  return member;
}

// Tests without changing anything, and accepts small letters. It splits at the first dot, so in
// "A.B.C" the second dot falls into the extension and is refused as a byte DOS does not take.
bool IsDos83Name(std::string_view path) {
  const std::string_view name = LastName(path);
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot),
                         extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  // A trailing dot with nothing behind it is refused.
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const std::string_view part : {stem, extension})
    for (const char c : part)
      if (!DosNameByte(static_cast<unsigned char>(c))) return false;
  return true;
}

// On false the file has been given up and out.reason says why. Creation can fail by return value
// or by IoError, and both end in that reason.
bool BeginFilelistZip(FilelistZip& out, const std::string& name, std::string_view filelistMember,
                      std::string_view newListMember, int32_t retries, uint32_t delayMs) {
  out.file.name = name;
  out.filelistMember = filelistMember;
  out.newListMember = newListMember;
  try {
    if (!CreateShared(out.file, 1, retries, delayMs)) {
      Fail(out, CreateCause(name).reason);
      if (out.reason.empty()) out.reason = "cannot be created";
      return false;
    }
  } catch (const IoError& error) {
    Fail(out, error.what);
    return false;
  }
  if (!out.file.seekable) Fail(out, "is not a file an archive can be written to");
  if (!out.failed && !ZipStart(out.zip, out.file.fd)) ZipFailed(out);
  // The spool is opened only when a second member is wanted; without one, spoolFd stays negative
  // and ZipNewListBytes drops what it is given.
  if (!out.failed && !out.newListMember.empty() && (out.spoolFd = OpenSpool(out.file)) < 0)
    Fail(out, std::string("no room for the new-files list's bytes: ") + std::strerror(errno));
  if (out.failed) GiveUp(out);
  return !out.failed;
}

// Once begun is set, another call starts no second FILELIST member.
void ZipFilelistCreated(FilelistZip& out, const LocalDateTime& created) {
  out.created = created;
  if (!out.failed && !out.begun) StartMember(out);
}

void ZipFilelistBytes(FilelistZip& out, std::string_view bytes) {
  if (out.failed) return;
  if (!out.begun) {
    out.early.append(bytes);
    return;
  }
  ZipWrite(out.zip, bytes);
  ZipFailed(out);
}

// A write may take only part of the bytes: if 60 of 100 are taken, the remaining 40 go to the
// offset 60 further on. A write of 0 is reported as a full disk, since looping on it might never
// end.
void ZipNewListBytes(FilelistZip& out, std::string_view bytes) {
  if (out.failed || out.spoolFd < 0) return;
  while (!bytes.empty()) {
    const ssize_t n = pwrite(out.spoolFd, bytes.data(), bytes.size(), static_cast<off_t>(out.spooled));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(out, std::string("no room for the new-files list's bytes: ") + std::strerror(n < 0 ? errno : ENOSPC));
      return;
    }
    out.spooled += static_cast<uint64_t>(n);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

Text ZipComment(const Text& bbsName, const LocalDateTime& t) {
  char when[48];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return "FILELIST of " + bbsName + ", created " + when;
}

bool FinishFilelistZip(FilelistZip& out, std::string_view comment) {
  // Without a creation time the member has not begun; starting it now still gets the early bytes
  // into the archive.
  if (!out.failed && !out.begun) StartMember(out);
  if (!out.failed) ZipEndMember(out.zip);
  // The spooled list can follow only once the FILELIST member has ended.
  if (!ZipFailed(out) && out.spoolFd >= 0) AddSpooledMember(out);
  if (!ZipFailed(out)) ZipFinish(out.zip, comment);
  if (ZipFailed(out)) {
    GiveUp(out);
    return false;
  }
  try {
    // Cleared before the close, so the archive writer never holds a closed descriptor. The close
    // itself can throw, and then the archive counts as failed too.
    out.zip.fd = -1;
    CloseFile(out.file);
  } catch (const IoError& error) {
    Fail(out, error.what);
    AbandonFile(out.file);
  }
  return !out.failed;
}

// The output row. Its render functions give the FILELIST's text and the
// new-files list's (when the run counts new files; the take drops it when
// the archive does not hold the list) as pieces, each with its length in
// front, so that the take hands each to its member as it is.
namespace {

constexpr size_t kPieceLength = 4;
// The deflate is slower than the loop: a short queue keeps it busy.
constexpr size_t kZipLaneBytesAhead = 1u << 20;

// Renders into out.text behind a length, put in once the text is there.
template <typename Render>
void Piece(Rendered& out, Render render) {
  // An offset and not a pointer, because the text may move in memory as render appends to it.
  const size_t at = out.text.size();
  out.text.append(kPieceLength, '\0');
  render();
  // With the piece at 0 and 10 bytes rendered, the size is 14 and the stored length 14 - 0 - 4 =
  // 10.
  WriteS32(reinterpret_cast<uint8_t*>(out.text.data()), at, static_cast<int32_t>(out.text.size() - at - kPieceLength));
}

// A section's header block: the FILELIST's, and the new-files list's with
// the figures of its new files.
void RenderBegin(const RenderRules& rules, const SectionInfo& section, Rendered& out) {
  Piece(out, [&] { AppendCrLfLines(out.text, SectionHeaderLines(rules.extended, *section.name, *section.stats)); });
  // The piece is written even when empty, with length 0, because Take reads pieces strictly in
  // pairs.
  Piece(out, [&] {
    if (rules.newCounted)
      AppendCrLfLines(out.text, SectionHeaderLines(rules.extended, *section.name, *section.newStats));
  });
}

// The file lines as the FILELIST has them, and those of the new files.
void RenderRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  Piece(out, [&] {
    for (size_t i = 0; i < count; ++i) {
      AppendFileLine(records[i], rules.publicConf, out.text);
      out.text.append("\r\n", 2);
    }
  });
  Piece(out, [&] {
    if (!rules.newCounted) return;
    for (size_t i = 0; i < count; ++i) {
      if (!IsNewFileDated(records[i].day, records[i].month, records[i].year, rules.newCutOff)) continue;
      AppendFileLine(records[i], rules.publicConf, out.text);
      out.text.append("\r\n", 2);
    }
  });
  // Counts the FILELIST's rows; the new files among them are not added a second time.
  out.rows += count;
}

// Shared by the head, take and finish callbacks, which keep it alive between them.
struct ZipOutput {
  FilelistZip zip;
  std::string name;
  bool extended = false;
  Text bbsName;
  Text newHeader;  // the new-files list's section header, written before its first new file
};

// Splits the text back into pairs of pieces, the first for the FILELIST and the second for the
// new-files list. A pair of "abc" and nothing takes 4 + 3 + 4 + 0 = 11 bytes, so at goes from 0 to
// 7 to 11 and the loop ends.
void Take(ZipOutput& z, SinkPart part, const Rendered& text) {
  const auto* base = reinterpret_cast<const uint8_t*>(text.text.data());
  for (size_t at = 0; at + 2 * kPieceLength <= text.text.size();) {
    const auto filelistLength = static_cast<size_t>(ReadS32(base, at));
    ZipFilelistBytes(z.zip, std::string_view(text.text).substr(at + kPieceLength, filelistLength));
    at += kPieceLength + filelistLength;
    const auto newLength = static_cast<size_t>(ReadS32(base, at));
    const std::string_view newBytes = std::string_view(text.text).substr(at + kPieceLength, newLength);
    at += kPieceLength + newLength;
    // The header is only remembered here. A section without new files never writes it, and the
    // next section's header replaces it.
    if (part == SinkPart::kBegin) {
      z.newHeader = newBytes;
    } else if (!newBytes.empty()) {
      ZipNewListBytes(z.zip, z.newHeader);
      // Emptied after its first use, so later records of the same section do not repeat the
      // header.
      z.newHeader.clear();
      ZipNewListBytes(z.zip, newBytes);
    }
  }
}

std::string CauseOf(const std::string& what, const std::string& name, const FilelistZip& zip) {
  return CauseText(what, name, {WhereOf(name), zip.reason});
}

std::string Open(const OutputContext& context, OpenOutput& out) {
  const OutputOptions& o = context.options;
  auto z = std::make_shared<ZipOutput>();
  z->name = context.name;
  // A new-files list whose name is not 8.3 is left out of the archive: "newfiles.txt" goes in as
  // "NEWFILES.TXT", while "new-uploads.txt" has a stem of 11 bytes and does not. The FILELIST's
  // name is converted instead, so that member is never left out.
  const std::string newMember = !o.newList.empty() && IsDos83Name(o.newList) ? DosMemberName(o.newList) : "";
  if (!BeginFilelistZip(z->zip, context.path, DosMemberName(context.filelistPath), newMember, context.retries,
                        context.retryDelay))
    return CauseOf("cannot create ZIP archive", z->name, z->zip);
  out.head = [z](const RunFacts& facts) {
    z->extended = facts.extended;
    z->bbsName = facts.bbsName;
    // Comes before the head's bytes, so the member is open and they need not wait in early.
    ZipFilelistCreated(z->zip, facts.created);
    Text head;
    AppendCrLfLines(head, FilelistHeadLines(facts, facts.summary));
    ZipFilelistBytes(z->zip, head);
    if (z->zip.newListMember.empty()) return;
    head.clear();
    // The second list gets its own head, with the summary of its own directories.
    AppendCrLfLines(head, FilelistHeadLines(facts, facts.newSummary));
    ZipNewListBytes(z->zip, head);
  };
  out.take = [z](const SectionInfo&, SinkPart part, Rendered& text) { Take(*z, part, text); };
  out.finish = [z] {
    Text tail;
    AppendCrLfLines(tail, FilelistTailLines(z->extended));
    ZipFilelistBytes(z->zip, tail);
    // Does nothing when there is no spool, so no test for the second member is needed.
    ZipNewListBytes(z->zip, tail);
    OutputEnd end;
    // A failure at any point of the run surfaces here as a warning, and the run itself goes on.
    if (!FinishFilelistZip(z->zip, ZipComment(z->bbsName, z->zip.created)))
      end.warnings.push_back(CauseOf("cannot write ZIP archive", z->name, z->zip));
    end.bytes = static_cast<int64_t>(z->zip.zip.end);
    return end;
  };
  return "";
}

}  // namespace

const OutputRow kZipOutput = {
    .name = "ZIP archive",
    .target = &OutputOptions::zip,
    .open = Open,
    .check =
        [](const OutputContext& context) {
          return CheckRenditionTarget("ZIP archive goes to  : ", "cannot create ZIP archive", context.options.zip);
        },
    .begin = RenderBegin,
    .records = RenderRecords,
    .end = nullptr,
    .from = nullptr,
    .convert = nullptr,
    .bytesPerRecord = 96,
    .ownThread = true,
    .countsNewFiles = false,
    .holdsFiles = false,
    .laneBytesAhead = kZipLaneBytesAhead,
};
