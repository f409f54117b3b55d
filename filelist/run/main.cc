// qz-veska: writes the FILELIST of an MBBS board.
#include <malloc.h>
#include <signal.h>

#include "filelist/run/run.h"
#include "filelist/work/limits.h"
#include "shared/program_exit.h"

int main(int argc, char** argv) {
  // A console that goes away (its pipe closed) is a failed write like any
  // other, not a signal that ends the run before it can clear up.
  signal(SIGPIPE, SIG_IGN);
  // The run builds and drops text blocks of up to megabytes all the time;
  // kept in the heap for reuse they need not be mapped and zeroed anew.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Every further malloc arena reserves 64 MB of address space; the worker
  // threads share the main one (their small blocks come from their own
  // caches), so the run fits an address-space limit.
  mallopt(M_ARENA_MAX, kMallocArenas);
  return RunProgram("qz-veska", QzVeskaMain, argc, argv);
}
