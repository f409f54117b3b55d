/*
 * Makes the UTF-8 text out of the FILELIST's finished texts: the row names kFilelistOutput as its
 * source and Convert as the step between, so its own begin, records and end stay null. Open
 * creates the file and sets the callbacks that write to it. Head and tail lines are built with CR
 * LF and pass through the same conversion, while take writes its text as it comes. The callbacks
 * share the file and one flag, so head has to run before finish.
 */
#include "filelist/outputs/utf8_text.h"

#include <memory>

#include "filelist/outputs/filelist_head.h"
#include "filelist/outputs/output_table.h"
#include "filelist/outputs/rendition_file.h"
#include "shared/codepage.h"

// Runs of plain ASCII are copied whole; a CR is held until the next byte
// shows whether it ends a line.
void AppendUtf8Text(std::string& out, std::string_view bytes, bool& crHeld) {
  const CodePage page = BoardCodePage();
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // With A CR CR LF, the first CR is written when the second arrives, and the second is dropped
    // at the LF, which leaves A CR LF.
    if (crHeld && b != '\n') out += '\r';  // a CR of its own stays
    crHeld = b == '\r';
    if (crHeld) {
      ++i;
      continue;
    }
    if (b >= 128) {
      out += UpperUtf8(page, b);
      ++i;
      continue;
    }
    // Byte i is already known to be ASCII and no CR, so a run has at least one byte and the loop
    // moves on.
    size_t run = i + 1;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 128 && bytes[run] != '\r') ++run;
    out.append(bytes.data() + i, run - i);
    i = run;
  }
}

namespace {

// Every FILELIST text ends with CR LF: none leaves a CR held.
void AppendConverted(Text& out, std::string_view filelistBytes) {
  // The state starts afresh with each text: a CR LF split between two texts would keep its CR.
  bool crHeld = false;
  AppendUtf8Text(out, filelistBytes, crHeld);
  if (crHeld) out += '\r';
}

void Convert(const Rendered& filelist, Rendered& out) {
  AppendConverted(out.text, filelist.text);
  out.rows += filelist.rows;
}

void WriteLines(RenditionFile& file, const std::vector<Text>& lines) {
  Text crLf, converted;
  AppendCrLfLines(crLf, lines);
  AppendConverted(converted, crLf);
  RenditionWrite(file, converted);
}

std::string Open(const OutputContext& context, OpenOutput& out) {
  const std::string name = context.name;
  auto file = std::make_shared<RenditionFile>();
  if (!CreateRenditionFile(*file, context.path, context.retries, context.retryDelay))
    return FileCauseText("cannot create UTF-8 text file", name, *file);
  // The finish callback gets no facts, so head leaves the flag here for the tail lines.
  auto extended = std::make_shared<bool>(false);
  out.head = [file, extended](const RunFacts& facts) {
    *extended = facts.extended;
    WriteLines(*file, FilelistHeadLines(facts, facts.summary));
  };
  out.take = [file](const SectionInfo&, SinkPart, Rendered& text) { RenditionWrite(*file, text.text); };
  out.finish = [file, extended, name] {
    WriteLines(*file, FilelistTailLines(*extended));
    return EndWithWarning(CloseRenditionFileWarning(*file, "UTF-8 text file", name));
  };
  return "";
}

}  // namespace

const OutputRow kUtf8Output = {
    .name = "UTF-8 text",
    .target = &OutputOptions::utf8,
    .open = Open,
    .check =
        [](const OutputContext& context) {
          return CheckRenditionTarget("UTF-8 text goes to   : ", "cannot create UTF-8 text file", context.options.utf8);
        },
    .begin = nullptr,
    .records = nullptr,
    .end = nullptr,
    .from = &kFilelistOutput,
    .convert = Convert,
    .bytesPerRecord = 80,
    .ownThread = true,
    .countsNewFiles = false,
    .holdsFiles = false,
};
