// Worker threads for the long parts of a run: jobs that read FILDIR and
// build text run side by side, and their results are taken on the calling
// thread in the order the jobs were given, so the FILELIST and the console
// come out exactly as one job after the other would write them.
#pragma once
#include <cstddef>
#include <functional>

// How many threads run jobs: QZ_VESKA_THREADS when it holds a number from 1
// to 64, else the processors of the machine, at most 8. One means the jobs
// run on the calling thread.
unsigned WorkerThreads();
// Seam: a fixed count for tests; 0 goes back to the rule above.
void SetWorkerThreadsForTests(unsigned threads);

struct OrderedJobs {
  size_t count = 0;
  // Job i, run on a worker thread: keeps its result where use can find it.
  std::function<void(size_t)> make;
  // Job i's result taken, on the calling thread, for i = 0, 1, ... in turn.
  std::function<void(size_t)> use;
  // What job i's result holds in memory until it is used; jobs are started
  // only while the results waiting stay within budget (one always can).
  std::function<size_t(size_t)> cost;
  size_t budget = 0;
};

// Runs the jobs. An exception thrown by make(i) is thrown again here when
// use(i) would come, after every result before it was used; one thrown by
// use ends the jobs at once. Every worker has ended when this returns.
void RunOrderedJobs(const OrderedJobs& jobs);
