// Three counters kept per directory and for the whole file database:
// files, size in K and downloads. Counted in 64 bits so sums never wrap.
#pragma once
#include <cstdint>

struct Counters {
  int64_t Files = 0;
  int64_t K = 0;
  int64_t Downloads = 0;
};

inline Counters& operator+=(Counters& sum, const Counters& more) {
  sum.Files += more.Files;
  sum.K += more.K;
  sum.Downloads += more.Downloads;
  return sum;
}
