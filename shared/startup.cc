#include "shared/startup.h"

#include <cstdlib>

#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/program_exit.h"
#include "shared/sharelock.h"

namespace {

int64_t heapLimit = -1;

}  // namespace

// What the programs rely on here is that the sharing modes of their opens are
// really enforced: the lock emulation is tried on a temporary file. The DOS
// version and processor checks always pass.
const char* StartupFailure(unsigned dosVersion, bool processorOk, bool sharingOk) {
  if (dosVersion < 320) return "This program requires DOS 3.20 or higher.";
  if (!processorOk) return "This program requires at least a 80286 CPU.";
  if (!sharingOk) return "This program requires SHARE.EXE to be installed.";
  return nullptr;
}

void CheckSystem() {
  constexpr unsigned kVersionStandIn = 500;  // no DOS here: its checks stand for a current one
  const char* failure = StartupFailure(kVersionStandIn, true, ShareLocksWork());
  if (failure == nullptr) return;
  {
    const ConsoleAlert alert;
    ConsoleLine(failure);
  }
  ReportCause("the file-sharing locks (open file description locks) do not work on this system");
  EndProgram(99);
}

void EnsureHeap(const std::string& label, int64_t size) {
  bool available = size <= 0 || heapLimit < 0 || size <= heapLimit;
  if (available && size > 0) {
    void* probe = std::malloc(static_cast<size_t>(size));
    available = probe != nullptr;
    std::free(probe);
  }
  if (!available) ReportOutOfMemory(label);
}

void ReportOutOfMemory(const std::string& label) {
  {
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine();
    ConsoleLine("Out of memory @" + label);
  }
  ReportCause("out of memory for the block " + label);
  EndProgram(203);
}

void SetHeapLimitForTests(int64_t bytes) { heapLimit = bytes; }
