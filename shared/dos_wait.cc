#include "shared/dos_wait.h"

#include "shared/clock.h"

bool UnderDesqview = false;

namespace {

// The tick count of a monotonic time: 18.2065 ticks a second.
uint64_t TickAt(uint64_t ms) { return ms * 182065 / 10000000; }
uint64_t FirstMsOfTick(uint64_t tick) { return (tick * 10000000 + 182064) / 182065; }

}  // namespace

// Waits whole seconds only, counted in timer ticks: (ms div 1000) x 18 ticks
// of the low 16 bits of ms, up to the tick at which the count reaches its
// target. Every wait, also one of no ticks, goes through SleepMs once.
void WaitMs(uint32_t ms) {
  const uint64_t ticks = static_cast<uint64_t>((ms & 0xFFFF) / 1000) * 18;
  const uint64_t now = MonotonicMs();
  const uint64_t target = TickAt(now) + ticks;
  if (UnderDesqview) ReleaseTimeSlice();
  const uint64_t until = ticks == 0 ? now : FirstMsOfTick(target);
  SleepMs(static_cast<uint32_t>(until - now));
}

void ReleaseTimeSlice() {}

void DetectMultitasker() { UnderDesqview = false; }
