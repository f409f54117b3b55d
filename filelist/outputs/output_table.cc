/*
 * Keeps pointers to the rows in one list, built at the first call.
 */
#include "filelist/outputs/output_table.h"

const std::vector<const OutputRow*>& OutputTable() {
  static const std::vector<const OutputRow*> table = {
      &kFilelistOutput, &kJsonOutput, &kUtf8Output, &kNewFilesOutput, &kZipOutput, &kAtomOutput, &kWebOutput,
  };
  return table;
}
