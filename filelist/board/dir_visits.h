// The directories the listing visits: MBBS's order from position 0 to the
// highest directory, less those the configuration excludes and those whose
// FATstart is negative; FILFAT gives their records.
#pragma once
#include <array>
#include <cstdint>

#include "shared/config_record.h"
#include "shared/dir_tables.h"

struct DirVisits {
  const FileOrder& order;
  int highestDir = 0;  // 0..255
  const std::array<uint8_t, kDirTableEntries>& excluded;
  const FatTables& fat;
};

// The directory at position p, or -1 when the listing passes it over.
int VisitedDirAt(const DirVisits& visits, int position);
