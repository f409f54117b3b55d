/*
 * Makes and writes the search index's parts through closures that go to a lane or, without one,
 * run at once on the caller's thread. The first part that fails sets failed and the reason, later
 * blocks are then skipped, and FinishExtrasLane hands the reason back.
 */
#include "filelist/outputs/web/extras_lane.h"

#include <unistd.h>

#include <functional>

#include "filelist/outputs/web/search_index.h"
#include "filelist/work/limits.h"

namespace {

void Run(ExtrasLane& side, size_t bytes, std::function<void()> work) {
  if (side.lane)
    QueueOnLane(*side.lane, bytes, std::move(work));
  else
    work();
}

void WriteParts(ExtrasLane& side, const std::vector<std::string>& parts) {
  // The count already includes these parts: at 7 with two texts here, number starts at 5 and the
  // files become parts 6 and 7.
  int number = side.extras.search.parts - static_cast<int>(parts.size());
  for (const std::string& part : parts) {
    if (side.failed) return;
    const int fd = WriteWholeSetFile(*side.folder, SearchPartName(++number), part, side.reason);
    if (fd < 0) {
      side.failed = true;
      return;
    }
    QueueWriteback(side.writeback, fd);
    close(fd);
  }
}

}  // namespace

void StartExtrasLane(ExtrasLane& side, FolderSet& folder, int64_t pageSize, bool ownThread) {
  side.folder = &folder;
  side.extras.pageSize = pageSize;
  if (ownThread) side.lane = StartLane(kLaneBytesAhead);
}

void ExtrasLaneBeginDirectory(ExtrasLane& side, const ListedDir& dir) {
  // dir is captured by copy, as the closure may run after this call has returned.
  Run(side, 0, [&side, dir] { ExtrasBeginDirectory(side.extras, dir); });
}

void ExtrasLaneTakeBlock(ExtrasLane& side, std::string text, int64_t rows,
                         std::vector<std::pair<size_t, uint32_t>> renumbered) {
  // Measured before the closure moves the text away.
  const size_t bytes = text.size();
  Run(side, bytes, [&side, text = std::move(text), rows, renumbered = std::move(renumbered)] {
    if (side.failed) return;
    std::vector<std::string> parts;
    ExtrasTakeBlock(side.extras, text, rows, renumbered, parts);
    WriteParts(side, parts);
  });
}

bool FinishExtrasLane(ExtrasLane& side, std::string& reason) {
  // Finished first, as queued work may still set failed or use writeback.
  FinishLane(side.lane);
  side.writeback.reset();
  if (side.failed) reason = side.reason;
  return !side.failed;
}

void StopExtrasLane(ExtrasLane& side) { side.lane.reset(); }
