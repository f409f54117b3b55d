/*
 * Turns a position in the visiting order into a directory, checking exclusion before FATstart.
 */
#include "filelist/board/dir_visits.h"

int VisitedDirAt(const DirVisits& visits, int position) {
  const unsigned dir = visits.order[static_cast<size_t>(position)];
  if (visits.excluded[dir] != 0) return -1;
  if (FatEntryOf(visits.fat, dir).start < 0) return -1;
  return static_cast<int>(dir);
}
