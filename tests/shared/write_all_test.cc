// Writing gathered pieces whole: more pieces than one writev takes, empty
// ones among them, in order.
#include "shared/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

TEST(WriteAllPieces, ManyPiecesAndEmptyOnesArriveInOrder) {
  TempDir dir;
  const int fd = open(dir.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::vector<std::string> texts;
  for (int i = 0; i < 3 * IOV_MAX + 7; ++i) texts.push_back(i % 5 == 0 ? "" : std::to_string(i) + ",");
  std::vector<iovec> pieces;
  std::string expected;
  for (std::string& text : texts) {
    pieces.push_back({text.data(), text.size()});
    expected += text;
  }
  ASSERT_TRUE(WriteAllPieces(fd, pieces));
  close(fd);
  EXPECT_EQ(dir.Read("out"), expected);
}
