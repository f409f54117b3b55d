// Console output of the programs. Lines end in LF; bytes above 127 (board
// names, paths) are shown converted to UTF-8 by the run's code page. Output is
// flushed after every call so progress dots appear as they are written.
#pragma once
#include <string>
#include <string_view>

void ConsoleWrite(std::string_view text);       // no line end
void ConsoleLine(std::string_view text = {});   // text and a line end

// Seam: while set, console output is appended raw (unconverted) to *capture.
void SetConsoleCaptureForTests(std::string* capture);

std::string Cp437ToUtf8(std::string_view bytes);
