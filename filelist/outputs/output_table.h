// The outputs of a run, one row each (output_row.h), in the order they
// are opened, fed and finished. A new output is one file in outputs/ that
// defines its row, and one line here.
#pragma once
#include <vector>

#include "filelist/outputs/output_row.h"

extern const OutputRow kFilelistOutput;  // filelist_output.cc
extern const OutputRow kJsonOutput;      // json_writer.cc
extern const OutputRow kUtf8Output;      // utf8_text.cc
extern const OutputRow kNewFilesOutput;  // new_files.cc
extern const OutputRow kZipOutput;       // filelist_zip.cc
extern const OutputRow kAtomOutput;      // atom_feed.cc (before the web pages, whose set holds the feed)
extern const OutputRow kWebOutput;       // web/html_writer.cc

const std::vector<const OutputRow*>& OutputTable();
