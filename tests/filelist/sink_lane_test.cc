// A lane writes what it is handed in order, on its own thread, with its own
// copy of the section; a failure of its writing comes back when it is
// finished.
#include "filelist/work/sink_lane.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Written {
  std::vector<std::string> texts;  // "dir name files part text"
  int failOn = -1;                 // the text whose write throws
  std::mutex lock;
};

void Record(void* to, const SectionInfo& section, SinkPart part, const Text& text) {
  auto& written = *static_cast<Written*>(to);
  const std::lock_guard<std::mutex> held(written.lock);
  if (static_cast<int>(written.texts.size()) == written.failOn) {
    written.texts.push_back("failed");
    throw std::runtime_error("disk gone");
  }
  written.texts.push_back(std::to_string(section.dir) + " " + *section.name + " " +
                          std::to_string(section.stats->Files) + " " + std::to_string(static_cast<int>(part)) + " " +
                          text);
}

void Queue(SinkLane& lane, unsigned dir, const std::string& name, int files, SinkPart part, std::string text) {
  Counters stats;
  stats.Files = files;
  const Text ownName = name;
  QueueOnLane(lane, {dir, &ownName, &stats}, part, text);
  EXPECT_TRUE(text.empty());
}

TEST(SinkLaneTest, WritesInOrderWithItsOwnCopyOfTheSection) {
  Written written;
  SinkLaneHandle lane = StartSinkLane(&written, Record, 8);  // small: the writer waits for the lane
  ASSERT_TRUE(lane);
  Queue(*lane, 3, "Games", 2, SinkPart::kBegin, "");
  for (int i = 0; i < 50; ++i) Queue(*lane, 3, "Games", 2, SinkPart::kRecords, "line " + std::to_string(i));
  Queue(*lane, 3, "Games", 2, SinkPart::kEnd, "");
  FinishSinkLane(lane);
  EXPECT_FALSE(lane);
  ASSERT_EQ(written.texts.size(), 52u);
  EXPECT_EQ(written.texts.front(), "3 Games 2 0 ");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(written.texts[i + 1], "3 Games 2 1 line " + std::to_string(i));
  EXPECT_EQ(written.texts.back(), "3 Games 2 2 ");
}

TEST(SinkLaneTest, AFailedWriteEndsTheWritingAndIsThrownWhenFinished) {
  Written written;
  written.failOn = 2;
  SinkLaneHandle lane = StartSinkLane(&written, Record, 1 << 20);
  ASSERT_TRUE(lane);
  for (int i = 0; i < 20; ++i) Queue(*lane, 0, "Utils", 1, SinkPart::kRecords, "line");
  EXPECT_THROW(FinishSinkLane(lane), std::runtime_error);
  ASSERT_EQ(written.texts.size(), 3u);
  EXPECT_EQ(written.texts.back(), "failed");
}

}  // namespace
