/*
 * Workers take job numbers in rising order from one shared board and run make side by side, while
 * the calling thread walks the same numbers and calls use once each result is marked done. The
 * board's lock guards its counters and per-job slots and is let go while make or use runs. The
 * cost of jobs started but not yet used limits how far the workers run ahead.
 */
#include "filelist/work_pool.h"

#include <algorithm>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kMaxThreads = 64, kDefaultMaxThreads = 8;

unsigned testThreads = 0;

unsigned ThreadsFromEnvironment() {
  const char* text = std::getenv("QZ_VESKA_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // The whole text must be a number: "8x" stops at the x and gives 0, and "-1" wraps to a huge
  // value above 64 and gives 0 too.
  if (*end != '\0' || value < 1 || value > kMaxThreads) return 0;
  return static_cast<unsigned>(value);
}

// What the workers and the calling thread share, under one lock.
struct JobBoard {
  const OrderedJobs& jobs;
  std::mutex lock;
  std::condition_variable mayStart;  // workers wait here for room or the end
  std::condition_variable finished;  // the calling thread waits here for a job
  size_t idleWorkers = 0;
  size_t awaited = SIZE_MAX;  // the job the calling thread waits for
  size_t next = 0;         // the first job not started
  size_t waitingCost = 0;  // started jobs not yet used
  bool stop = false;
  std::vector<char> done;
  std::vector<size_t> cost;
  std::vector<std::exception_ptr> error;

  explicit JobBoard(const OrderedJobs& j) : jobs(j), done(j.count, 0), cost(j.count, 0), error(j.count) {}
};

// Call with the board's lock held. With a budget of 100 and costs of 60 and 50, the second job
// waits, since 110 is over; a job of 150 starts once waitingCost is 0. As jobs start in order,
// later ones cannot keep out the one the calling thread awaits.
bool MayStartNext(const JobBoard& board) {
  if (board.next >= board.jobs.count) return false;
  return board.waitingCost == 0 || board.waitingCost + board.jobs.cost(board.next) <= board.jobs.budget;
}

void WorkerLoop(JobBoard& board) {
  std::unique_lock<std::mutex> held(board.lock);
  for (;;) {
    ++board.idleWorkers;
    board.mayStart.wait(held, [&] { return board.stop || board.next >= board.jobs.count || MayStartNext(board); });
    --board.idleWorkers;
    if (board.stop || board.next >= board.jobs.count) return;
    const size_t job = board.next++;
    // Kept as it was at the start, so that UseInOrder takes off exactly what is added here, even
    // if cost(job) answers differently later.
    board.cost[job] = board.jobs.cost(job);
    board.waitingCost += board.cost[job];
    held.unlock();
    std::exception_ptr failure;
    try {
      board.jobs.make(job);
    } catch (...) {
      failure = std::current_exception();
    }
    held.lock();
    board.done[job] = 1;
    board.error[job] = failure;
    // A job finished before its turn needs no signal: the calling thread finds done set when it
    // gets there.
    if (job == board.awaited) board.finished.notify_one();
  }
}

// Stops and joins the workers however the calling thread leaves.
struct WorkerCrew {
  JobBoard& board;
  std::vector<std::thread> threads;

  ~WorkerCrew() {
    {
      std::lock_guard<std::mutex> held(board.lock);
      // Jobs not yet started are dropped; one already inside make is waited for by the join.
      board.stop = true;
    }
    board.mayStart.notify_all();
    for (std::thread& t : threads) t.join();
  }
};

void UseInOrder(JobBoard& board) {
  for (size_t job = 0; job < board.jobs.count; ++job) {
    std::exception_ptr failure;
    {
      std::unique_lock<std::mutex> held(board.lock);
      board.awaited = job;
      board.finished.wait(held, [&] { return board.done[job] != 0; });
      board.awaited = SIZE_MAX;
      failure = board.error[job];
    }
    if (failure) std::rethrow_exception(failure);
    board.jobs.use(job);
    bool wake = false;
    {
      std::lock_guard<std::mutex> held(board.lock);
      board.waitingCost -= board.cost[job];
      wake = board.idleWorkers > 0 && MayStartNext(board);
    }
    if (wake) board.mayStart.notify_all();
  }
}

}  // namespace

unsigned WorkerThreads() {
  if (testThreads != 0) return testThreads;
  if (const unsigned fromEnvironment = ThreadsFromEnvironment(); fromEnvironment != 0) return fromEnvironment;
  const unsigned processors = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
  return std::clamp(processors, 1u, kDefaultMaxThreads);
}

void SetWorkerThreadsForTests(unsigned threads) { testThreads = std::min(threads, kMaxThreads); }

void RunOrderedJobs(const OrderedJobs& jobs) {
  const unsigned threads = static_cast<unsigned>(std::min<size_t>(WorkerThreads(), jobs.count));
  if (threads > 1) {
    JobBoard board(jobs);
    // Declared after the board, so destroyed before it: the threads are joined while the board
    // they refer to still exists.
    WorkerCrew crew{board, {}};
    try {
      for (unsigned t = 0; t < threads; ++t) crew.threads.emplace_back(WorkerLoop, std::ref(board));
    } catch (const std::system_error&) {
      // The system gave fewer threads: the ones started do the work.
    }
    if (!crew.threads.empty()) return UseInOrder(board);
  }
  for (size_t job = 0; job < jobs.count; ++job) {
    jobs.make(job);
    jobs.use(job);
  }
}
