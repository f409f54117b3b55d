// The search index's parts and the newest files' rows made from the side
// texts of the web row's blocks (web_extras.h) on a lane of their own, so
// that the thread writing the directories' pages only hands the texts on:
// the index is a quarter of the set's bytes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "filelist/outputs/rendition.h"
#include "filelist/outputs/web/folder_swap.h"
#include "filelist/outputs/web/web_extras.h"
#include "shared/lane.h"
#include "shared/writeback_queue.h"

struct ExtrasLane {
  WebExtras extras;
  FolderSet* folder = nullptr;     // where the index's parts are written
  LaneHandle lane;                 // null: the work is done on the caller's thread
  WritebackQueueHandle writeback;  // each part starts for the disk once written
  // Read by the caller only once the lane is finished.
  bool failed = false;
  std::string reason;
};

// ownThread false: the work is done on the caller's thread (a run of one thread).
void StartExtrasLane(ExtrasLane& side, FolderSet& folder, int64_t pageSize, bool ownThread);
void ExtrasLaneBeginDirectory(ExtrasLane& side, const ListedDir& dir);
// A block's side text and its rows, as ExtrasTakeBlock takes them; the
// index's parts it completes are written into the folder's new set.
void ExtrasLaneTakeBlock(ExtrasLane& side, std::string text, int64_t rows,
                         std::vector<std::pair<size_t, uint32_t>> renumbered);
// Waits for what was handed on: then side.extras holds the newest files and
// the index's last part. False with the reason when a part failed.
bool FinishExtrasLane(ExtrasLane& side, std::string& reason);
// Drops what still waits and waits for the lane (a set given up).
void StopExtrasLane(ExtrasLane& side);
