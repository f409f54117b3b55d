// The floor of the zipped FILELIST: one file put into a one-member archive
// with the same library, level and pieces as qz-veska's --zip, and nothing
// else. tools/bench.sh times it beside the run that writes the archive.
//   qz-zip-floor FILE ARCHIVE     exit 0 when the archive was written
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "filelist/outputs/zip_archive.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qz-zip-floor FILE ARCHIVE\n", stderr);
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::perror(in < 0 ? argv[1] : argv[2]);
    return 1;
  }
  ZipArchive zip;
  bool ok = ZipStart(zip, out) && ZipBeginMember(zip, "FILELIST.TXT", ClockNow());
  std::string piece(1 << 20, '\0');
  for (ssize_t n; ok && (n = read(in, piece.data(), piece.size())) > 0;)
    ok = ZipWrite(zip, std::string_view(piece.data(), static_cast<size_t>(n)));
  ok = ok && ZipEndMember(zip) && ZipFinish(zip, "floor");
  if (!ok) std::fprintf(stderr, "qz-zip-floor: %s: %s\n", argv[2], zip.reason.c_str());
  close(in);
  return close(out) == 0 && ok ? 0 : 1;
}
