// The FILELIST as a section sink: the directory's header block (plain or
// extended layout) and a file line per record, CR LF after each line.
#pragma once
#include <cstdint>

#include "filelist/loop/section_sink.h"

struct FilelistLayout {
  bool extended = false;
  uint16_t publicConf = 0;
};

// layout and filelist must outlive the sink.
SectionSink FilelistSink(const FilelistLayout& layout, SharedFile& filelist);
