#include "filelist/work/work_pool.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "filelist/work/limits.h"
#include "shared/background_thread.h"

namespace {

unsigned testThreads = 0;

unsigned ThreadsFromEnvironment() {
  const char* text = std::getenv("QZ_VESKA_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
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
  size_t next = 0;            // the first job not started
  size_t waitingCost = 0;     // started jobs not yet used
  bool stop = false;
  std::vector<char> done;
  std::vector<size_t> cost;
  std::vector<std::exception_ptr> error;

  explicit JobBoard(const OrderedJobs& j) : jobs(j), done(j.count, 0), cost(j.count, 0), error(j.count) {}
};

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
    if (job == board.awaited) board.finished.notify_one();
  }
}

// Stops and joins the workers however the calling thread leaves.
struct WorkerCrew {
  JobBoard& board;
  std::vector<pthread_t> threads;

  void Stop() {
    {
      std::lock_guard<std::mutex> held(board.lock);
      board.stop = true;
    }
    board.mayStart.notify_all();
    for (pthread_t t : threads) pthread_join(t, nullptr);
    threads.clear();
  }
  ~WorkerCrew() { Stop(); }
};

// Starts up to count workers with stacks of the size they need; as many
// as the system gives.
void StartWorkers(WorkerCrew& crew, unsigned count) {
  JobBoard& board = crew.board;
  for (unsigned t = 0; t < count; ++t) {
    pthread_t thread;
    if (!StartThread(
            thread, [&board] { WorkerLoop(board); }, kWorkerStackBytes))
      break;
    crew.threads.push_back(thread);
  }
}

// The address space the process has mapped now.
size_t MappedBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Of wanted threads, as many as an address-space limit leaves room for
// beside what is mapped already and what the calling thread keeps; at
// least one (the calling thread alone).
unsigned ThreadsTheAddressSpaceAllows(unsigned wanted) {
  rlimit limit{};
  if (wanted <= 1 || getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const size_t taken = MappedBytes() + kCallerAddressSpace;
  if (limit.rlim_cur <= taken) return 1;
  const size_t workers = (limit.rlim_cur - taken) / (kWorkerStackBytes + kWorkerAddressSpace);
  return static_cast<unsigned>(std::clamp<size_t>(workers, 1, wanted));
}

bool IsOutOfMemory(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Uses the jobs in order; returns the count when all were used, or the
// first job that ran out of memory on a worker (it and the ones after it
// are left to the calling thread).
size_t UseInOrder(JobBoard& board) {
  for (size_t job = 0; job < board.jobs.count; ++job) {
    std::exception_ptr failure;
    {
      std::unique_lock<std::mutex> held(board.lock);
      board.awaited = job;
      board.finished.wait(held, [&] { return board.done[job] != 0; });
      board.awaited = SIZE_MAX;
      failure = board.error[job];
    }
    if (failure && IsOutOfMemory(failure)) return job;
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
  return board.jobs.count;
}

}  // namespace

unsigned WorkerThreads() {
  if (testThreads != 0) return testThreads;
  if (const unsigned fromEnvironment = ThreadsFromEnvironment(); fromEnvironment != 0) return fromEnvironment;
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(processors, 1u, kDefaultMaxThreads);
}

void SetWorkerThreadsForTests(unsigned threads) { testThreads = std::min(threads, kMaxThreads); }

// Threads the address-space limit, a thread start or the memory of a job
// does not allow are done without: the jobs left go on on the calling
// thread, each result the workers finished used as it is.
void RunOrderedJobs(const OrderedJobs& jobs) {
  const unsigned wanted = static_cast<unsigned>(std::min<size_t>(WorkerThreads(), jobs.count));
  const unsigned threads = ThreadsTheAddressSpaceAllows(wanted);
  if (threads > 1) {
    JobBoard board(jobs);
    WorkerCrew crew{board, {}};
    StartWorkers(crew, threads);
    if (!crew.threads.empty()) {
      const size_t first = UseInOrder(board);
      crew.Stop();
      for (size_t job = first; job < jobs.count; ++job) {
        if (board.done[job] == 0 || board.error[job]) jobs.make(job);
        jobs.use(job);
      }
      return;
    }
  }
  for (size_t job = 0; job < jobs.count; ++job) {
    jobs.make(job);
    jobs.use(job);
  }
}
