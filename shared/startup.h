// Start-up checks and the memory guard.
#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>

// Ends the program with exit code 99 and its message when the sharing-mode
// emulation does not work here.
void CheckSystem();
// The line of the first failed check in the order they are judged (DOS
// version number major x 100 + minor, processor, sharing), or nullptr.
const char* StartupFailure(unsigned dosVersion, bool processorOk, bool sharingOk);
// Ends the program with two empty lines, "Out of memory @" + label and exit
// code 203 when a block of size bytes cannot be had.
void EnsureHeap(const std::string& label, int64_t size);
// Seam: a heap limit in bytes for tests (negative = no limit).
void SetHeapLimitForTests(int64_t bytes);

// Ends the program as EnsureHeap does when a guarded block cannot be had.
[[noreturn]] void ReportOutOfMemory(const std::string& label);

// A guarded block: EnsureHeap first, then the allocation; an allocation that
// fails after all reports the same way.
template <typename Block>
std::unique_ptr<Block> GuardedBlock(const std::string& label, int64_t size) {
  EnsureHeap(label, size);
  try {
    return std::make_unique<Block>();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(label);
  }
}
