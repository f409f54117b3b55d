// A lane does what it is handed in order, on its own thread; what a piece
// of work throws comes back when it is finished, and nothing after it is
// done.
#include "shared/lane.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(LaneTest, DoesItsWorkInOrder) {
  std::vector<std::string> done;   // only the lane's thread adds to it
  LaneHandle lane = StartLane(8);  // small: the caller waits for the lane
  ASSERT_TRUE(lane);
  for (int i = 0; i < 50; ++i) {
    std::string text = "line " + std::to_string(i);
    QueueOnLane(*lane, text.size(), [&done, text] { done.push_back(text); });
  }
  FinishLane(lane);
  EXPECT_FALSE(lane);
  ASSERT_EQ(done.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(done[i], "line " + std::to_string(i));
}

TEST(LaneTest, WorkThatThrowsEndsTheLaneAndIsThrownWhenFinished) {
  std::vector<int> done;
  LaneHandle lane = StartLane(1 << 20);
  ASSERT_TRUE(lane);
  for (int i = 0; i < 20; ++i)
    QueueOnLane(*lane, 4, [&done, i] {
      if (i == 2) throw std::runtime_error("disk gone");
      done.push_back(i);
    });
  EXPECT_THROW(FinishLane(lane), std::runtime_error);
  EXPECT_EQ(done, (std::vector<int>{0, 1}));
}

}  // namespace
