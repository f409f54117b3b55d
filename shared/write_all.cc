#include "shared/write_all.h"

#include <unistd.h>

#include <limits.h>

#include <algorithm>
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

bool WriteAllPieces(int fd, std::vector<iovec>& pieces) {
  size_t first = 0;
  while (first < pieces.size()) {
    if (pieces[first].iov_len == 0) {
      ++first;
      continue;
    }
    const int count = static_cast<int>(std::min<size_t>(pieces.size() - first, IOV_MAX));
    ssize_t n = writev(fd, pieces.data() + first, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      return false;
    }
    for (; first < pieces.size() && static_cast<size_t>(n) >= pieces[first].iov_len; ++first)
      n -= static_cast<ssize_t>(pieces[first].iov_len);
    if (n > 0) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + n;
      pieces[first].iov_len -= static_cast<size_t>(n);
    }
  }
  return true;
}
