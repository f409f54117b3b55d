// The one way FILDIR is read side by side: parts of it (blocks, pieces of
// a directory, parts of a chain) are read by jobs on the worker threads
// and used on the calling thread in their order, up to and including the
// first part that found the end of FILDIR (its endReached, for parts that
// can find it); parts behind that one are dropped. Results are held from their read to their use
// only, and at most `ahead` of them (by cost) wait at a time.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "filelist/work/work_pool.h"

struct ReadAhead {
  size_t budget = 1;                   // what the waiting parts may cost together
  std::function<size_t(size_t)> cost;  // of part i; one each when empty
};

// read(i, Part&) on a worker; use(i, Part&) on the calling thread in order.
template <typename Part, typename Read, typename Use>
void ReadPartsInOrder(size_t count, const ReadAhead& ahead, Read read, Use use) {
  std::vector<std::unique_ptr<Part>> parts(count);
  bool ended = false;
  OrderedJobs jobs;
  jobs.count = count;
  jobs.make = [&](size_t i) {
    auto part = std::make_unique<Part>();
    read(i, *part);
    parts[i] = std::move(part);
  };
  jobs.use = [&](size_t i) {
    const std::unique_ptr<Part> part = std::move(parts[i]);
    if (ended) return;
    if constexpr (requires { part->endReached; }) ended = part->endReached;
    use(i, *part);
  };
  jobs.cost = ahead.cost ? ahead.cost : [](size_t) { return size_t{1}; };
  jobs.budget = ahead.budget;
  RunOrderedJobs(jobs);
}

template <typename Part, typename Read, typename Use>
void ReadPartsInOrder(size_t count, size_t ahead, Read read, Use use) {
  ReadPartsInOrder<Part>(count, ReadAhead{ahead, {}}, std::move(read), std::move(use));
}
