// The worker pool: results used in order, the memory budget kept, failures
// handed over in their turn, and the thread count's settings.
#include "filelist/work/work_pool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "shared/program_exit.h"

namespace {

struct Threads {
  explicit Threads(unsigned n) { SetWorkerThreadsForTests(n); }
  ~Threads() { SetWorkerThreadsForTests(0); }
};

// Jobs that square their number; uses record the order and the cost of the
// results made and not yet used.
struct SquareJobs {
  std::vector<long> results;
  std::vector<size_t> usedOrder;
  std::atomic<size_t> waiting{0}, mostWaiting{0};
  OrderedJobs jobs;

  SquareJobs(size_t count, size_t costEach, size_t budget) : results(count) {
    jobs.count = count;
    jobs.make = [this, costEach](size_t i) {
      results[i] = static_cast<long>(i * i);
      const size_t now = waiting += costEach;
      size_t seen = mostWaiting;
      while (now > seen && !mostWaiting.compare_exchange_weak(seen, now)) {
      }
    };
    jobs.use = [this, costEach](size_t i) {
      EXPECT_EQ(results[i], static_cast<long>(i * i));
      usedOrder.push_back(i);
      waiting -= costEach;
    };
    jobs.cost = [costEach](size_t) { return costEach; };
    jobs.budget = budget;
  }
};

TEST(WorkPoolTest, ResultsAreUsedInOrderWithinTheBudget) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    const Threads set(threads);
    SquareJobs work(500, 10, 40);
    RunOrderedJobs(work.jobs);
    ASSERT_EQ(work.usedOrder.size(), 500u);
    for (size_t i = 0; i < 500; ++i) EXPECT_EQ(work.usedOrder[i], i);
    EXPECT_LE(work.mostWaiting.load(), 40u) << "no more results waiting than the budget holds";
  }
}

TEST(WorkPoolTest, AJobOverTheBudgetStillRunsAlone) {
  const Threads set(4);
  SquareJobs work(20, 100, 10);
  RunOrderedJobs(work.jobs);
  EXPECT_EQ(work.usedOrder.size(), 20u);
  EXPECT_EQ(work.mostWaiting.load(), 100u);
}

TEST(WorkPoolTest, NoJobsAtAll) {
  const Threads set(4);
  SquareJobs work(0, 1, 1);
  RunOrderedJobs(work.jobs);
  EXPECT_TRUE(work.usedOrder.empty());
}

// A job that fails ends the run in its turn: every result before it is used,
// none after it, and its exception comes out of RunOrderedJobs.
TEST(WorkPoolTest, AFailedJobIsThrownInItsTurn) {
  for (const unsigned threads : {1u, 6u}) {
    SCOPED_TRACE(threads);
    const Threads set(threads);
    SquareJobs work(300, 1, 50);
    const auto make = work.jobs.make;
    work.jobs.make = [make](size_t i) {
      if (i == 137) RaiseIoError(100, "FILDIR", "record 137 cannot be read whole");
      make(i);
    };
    int code = 0;
    try {
      RunOrderedJobs(work.jobs);
    } catch (const IoError& error) {
      code = error.code;
    }
    EXPECT_EQ(code, 100);
    ASSERT_EQ(work.usedOrder.size(), 137u);
    EXPECT_EQ(work.usedOrder.back(), 136u);
  }
}

TEST(WorkPoolTest, AFailedUseStopsTheWorkers) {
  const Threads set(4);
  SquareJobs work(10000, 1, 16);
  work.jobs.use = [](size_t i) {
    if (i == 3) throw std::runtime_error("write failed");
  };
  EXPECT_THROW(RunOrderedJobs(work.jobs), std::runtime_error);
}

// A job that runs out of memory on a worker does not end the run: the
// workers stop and the jobs left go on on the calling thread, in order,
// the failed one made again there.
TEST(WorkPoolTest, AJobOutOfMemoryOnAWorkerGoesOnOnTheCallingThread) {
  const Threads set(4);
  const std::thread::id caller = std::this_thread::get_id();
  SquareJobs work(300, 1, 50);
  const auto make = work.jobs.make;
  std::atomic<int> madeOnCaller{0};
  work.jobs.make = [&](size_t i) {
    const bool onCaller = std::this_thread::get_id() == caller;
    if (i == 137 && !onCaller) throw std::bad_alloc();
    if (onCaller) ++madeOnCaller;
    make(i);
  };
  RunOrderedJobs(work.jobs);
  ASSERT_EQ(work.usedOrder.size(), 300u);
  for (size_t i = 0; i < 300; ++i) EXPECT_EQ(work.usedOrder[i], i);
  EXPECT_GE(madeOnCaller.load(), 1) << "job 137 made again on the calling thread";
}

TEST(WorkPoolTest, OneThreadRunsTheJobsOnTheCallingThread) {
  const Threads set(1);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> makers;
  OrderedJobs jobs;
  jobs.count = 5;
  jobs.make = [&](size_t) { makers.push_back(std::this_thread::get_id()); };
  jobs.use = [](size_t) {};
  jobs.cost = [](size_t) { return size_t{1}; };
  jobs.budget = 1;
  RunOrderedJobs(jobs);
  EXPECT_EQ(makers, std::vector<std::thread::id>(5, caller));
}

TEST(WorkPoolTest, ThreadCountFromTheEnvironment) {
  const struct {
    const char* value;
    bool taken;
  } cases[] = {{"3", true}, {"1", true}, {"64", true}, {"0", false}, {"65", false}, {"2x", false}, {"", false}};
  SetWorkerThreadsForTests(0);
  unsetenv("QZ_VESKA_THREADS");
  const unsigned byDefault = WorkerThreads();
  EXPECT_GE(byDefault, 1u);
  EXPECT_LE(byDefault, 8u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("QZ_VESKA_THREADS", c.value, 1);
    EXPECT_EQ(WorkerThreads(), c.taken ? static_cast<unsigned>(atoi(c.value)) : byDefault);
  }
  unsetenv("QZ_VESKA_THREADS");
}

}  // namespace
