#include "filelist/chain_index.h"

#include <algorithm>

#include "filelist/fildir_blocks.h"
#include "shared/bytes.h"
#include "shared/fildir_record.h"

void BuildChainIndex(SharedFile& fildir, const std::array<int64_t, kChainDirs>& chainStart,
                     const SelectionRules& rules, ChainIndex& index) {
  for (auto& list : index.records) list.clear();
  const int64_t recordCount = FileSizeRecords(fildir);
  int64_t first = recordCount;
  for (int64_t start : chainStart)
    if (start >= 0 && start < recordCount) first = std::min(first, start);

  std::vector<uint8_t> buffer;
  for (int64_t block = first; block < recordCount;) {
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(kRecordsPerBlock, recordCount - block));
    const uint32_t got = ReadRecordBlock(fildir, block, wanted, buffer);
    for (uint32_t i = 0; i < got; ++i) {
      const uint8_t* raw = buffer.data() + static_cast<size_t>(i) * kFildirRecordSize;
      const int64_t number = block + i;
      // The directory number is looked at first, so most records of other
      // directories' chains are passed over without being decoded.
      const uint16_t dir = ReadU16(raw, FildirOffset::DirNumber);
      if (dir >= kChainDirs || chainStart[dir] < 0 || number < chainStart[dir]) continue;
      if (PassesListingTest(ReadSelectionFields(raw), rules))
        index.records[dir].push_back(static_cast<uint32_t>(number));
    }
    if (got < wanted) break;  // FILDIR became shorter meanwhile: the chain ends there
    block += got;
  }
}
