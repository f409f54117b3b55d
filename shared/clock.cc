/*
 * Reads the system's time and sleeps, with a replaceable function checked first for the date, the
 * sleep and the monotonic count. UtcOffsetMinutes has no such replacement and goes by the
 * process's time zone.
 */
#include "shared/clock.h"

#include <time.h>

#include <cerrno>

namespace {

std::function<LocalDateTime()> testClock;
std::function<void(uint32_t)> testSleep;
std::function<uint64_t()> testMonotonic;

uint64_t SystemMonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace

LocalDateTime ClockNow() {
  if (testClock) return testClock();
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int UtcOffsetMinutes(const LocalDateTime& local) {
  tm t{};
  t.tm_year = local.year - 1900;
  t.tm_mon = local.month - 1;
  t.tm_mday = local.day;
  t.tm_hour = local.hour;
  t.tm_min = local.minute;
  t.tm_sec = local.second;
  // Lets mktime decide whether daylight saving time applies at that moment.
  t.tm_isdst = -1;
  if (mktime(&t) == static_cast<time_t>(-1)) return 0;
  // tm_gmtoff is in seconds: 7200 gives 120, and -12600 gives -210.
  return static_cast<int>(t.tm_gmtoff / 60);
}

uint64_t MonotonicMs() { return testMonotonic ? testMonotonic() : SystemMonotonicMs(); }

void SleepMs(uint32_t ms) {
  if (testSleep) {
    testSleep(ms);
    return;
  }
  if (ms == 0) return;
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep stores the time remaining in left, so a signal neither shortens the
  // wait nor starts it over.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void SetClockForTests(std::function<LocalDateTime()> now) { testClock = std::move(now); }
void SetSleepForTests(std::function<void(uint32_t ms)> sleep) { testSleep = std::move(sleep); }
void SetMonotonicForTests(std::function<uint64_t()> now) { testMonotonic = std::move(now); }
