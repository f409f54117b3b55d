// The local clock's offset from UTC, in zones with daylight saving time.
#include "shared/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

namespace {

// Sets TZ for the test and puts the old value back.
struct ZoneForTest {
  std::string old;
  bool had = false;
  explicit ZoneForTest(const char* zone) {
    if (const char* value = getenv("TZ")) {
      old = value;
      had = true;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForTest() {
    if (had)
      setenv("TZ", old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
};

TEST(ClockTest, UtcOffsetsOfLocalMoments) {
  struct Case {
    const char* zone;
    LocalDateTime moment;
    int offset;
  } cases[] = {
      {"UTC", {2026, 7, 4, 0, 0, 0}, 0},
      {"Europe/Oslo", {2026, 1, 15, 0, 0, 0}, 60},
      {"Europe/Oslo", {2026, 7, 15, 0, 0, 0}, 120},
      {"Europe/Oslo", {2026, 3, 29, 2, 30, 0}, 120},  // the hour skipped in spring
      {"America/St_Johns", {2026, 1, 15, 0, 0, 0}, -210},
      {"America/St_Johns", {2026, 7, 15, 0, 0, 0}, -150},
  };
  for (const Case& c : cases) {
    const ZoneForTest zone(c.zone);
    EXPECT_EQ(UtcOffsetMinutes(c.moment), c.offset) << c.zone << " " << c.moment.month << "-" << c.moment.day;
  }
}

}  // namespace
