#include "shared/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const char* data, size_t count, int64_t offset) {
  while (count > 0) {
    const ssize_t n = offset >= 0 ? pwrite(fd, data, count, offset) : write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}
