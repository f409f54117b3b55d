/*
 * Gives the fuzz targets a temporary folder that stands in for drive C, and a run without console
 * output, waiting or a moving clock. The folder is made when a path is first asked for and removed
 * at normal exit. QuietRunEnvironment has to come before the code under test, which then finds the
 * files put there by WriteFuzzFile. A broken property or a failed write aborts, which the fuzzer
 * reports as a crash.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "shared/clock.h"
#include "shared/console.h"

namespace {

std::string MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qz-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("qz-fuzz: mkdtemp");
    std::abort();
  }
  return pattern;
}

struct Folder {
  std::string path = MakeFolder();
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::string consoleSink;

}  // namespace

const std::string& FuzzDir() {
  static Folder folder;
  return folder.path;
}

std::string FuzzPath(const std::string& name) { return FuzzDir() + "/" + name; }

void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = FuzzPath(name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  // write may take fewer bytes than asked, so the rest is tried again; empty input leaves an empty
  // file.
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
}

void WriteFuzzFile(const std::string& name, const std::string& bytes) {
  WriteFuzzFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void RemoveFuzzFile(const std::string& name) { unlink(FuzzPath(name).c_str()); }

void QuietRunEnvironment() {
  consoleSink.clear();
  SetConsoleCaptureForTests(&consoleSink);
  SetSleepForTests([](uint32_t) {});
  SetClockForTests([] { return LocalDateTime{2026, 12, 22, 14, 30, 5}; });
  setenv("QZ_DRIVE_C", FuzzDir().c_str(), 1);
}

void FuzzCheck(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "qz-fuzz: property broken: %s\n", what);
  // Unlike an exception, abort cannot be caught by a target's own handlers.
  std::abort();
}
