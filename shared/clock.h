// The one clock of the system: local date and time, and a monotonic
// millisecond count for waits. Tests replace both through the seams below.
#pragma once
#include <cstdint>
#include <functional>

struct LocalDateTime {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
  int hour;
  int minute;
  int second;
};

LocalDateTime ClockNow();
// The local zone's offset from UTC at that local moment, in minutes (east
// positive); 0 where the moment cannot be placed.
int UtcOffsetMinutes(const LocalDateTime& moment);
uint64_t MonotonicMs();
void SleepMs(uint32_t ms);

// Seams: pass an empty function to go back to the system clock.
void SetClockForTests(std::function<LocalDateTime()> now);
void SetSleepForTests(std::function<void(uint32_t ms)> sleep);
// Seam for the monotonic count that WaitMs measures its ticks on.
void SetMonotonicForTests(std::function<uint64_t()> now);
