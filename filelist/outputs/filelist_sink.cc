/*
 * Supplies the two callbacks that turn a section into FILELIST text, both reading the layout
 * through the sink's untyped context pointer.
 */
#include "filelist/outputs/filelist_sink.h"

#include "filelist/outputs/dir_header.h"
#include "filelist/outputs/file_line.h"

namespace {

void AppendLineEnd(Text& out) { out.append("\r\n", 2); }

void BeginSection(const void* context, const SectionInfo& section, Text& out) {
  // The cast holds only because FilelistSink puts a FilelistLayout's address in the context.
  const auto& layout = *static_cast<const FilelistLayout*>(context);
  for (const Text& line : layout.extended ? ExtendedDirHeaderLines(*section.name, *section.stats)
                                          : PlainDirHeaderLines(*section.name, *section.stats)) {
    out += line;
    AppendLineEnd(out);
  }
}

void AppendLines(const void* context, const ListedRecord* records, size_t count, Text& out) {
  const uint16_t publicConf = static_cast<const FilelistLayout*>(context)->publicConf;
  for (size_t i = 0; i < count; ++i) {
    AppendFileLine(records[i], publicConf, out);
    AppendLineEnd(out);
  }
}

}  // namespace

SectionSink FilelistSink(const FilelistLayout& layout, SharedFile& filelist) {
  // Only addresses are stored, so a temporary layout would leave the callbacks with a dangling
  // pointer.
  return {&layout, BeginSection, AppendLines, nullptr, &filelist};
}
