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
// How many minutes local time is ahead of UTC at the local moment given
// (negative west of Greenwich), daylight saving time included; a moment
// that does not exist locally (the hour skipped in spring) takes the
// offset in force just after it.
int UtcOffsetMinutes(const LocalDateTime& local);
uint64_t MonotonicMs();
void SleepMs(uint32_t ms);

// Seams: pass an empty function to go back to the system clock.
void SetClockForTests(std::function<LocalDateTime()> now);
void SetSleepForTests(std::function<void(uint32_t ms)> sleep);
// Seam for the monotonic count that WaitMs measures its ticks on.
void SetMonotonicForTests(std::function<uint64_t()> now);
