// Byte-exact comparison of produced text against golden files kept under
// the source tree, with a readable line diff (code page 437 shown as UTF-8)
// when they differ.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lines joined as they are written to a file: each followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);

// The bytes of a file under the source tree, e.g. "tests/filelist/golden/x.txt".
// A missing file gives a test failure and the empty text.
std::string ReadSourceFile(const std::string& relativePath);

// Compares actual with the golden file byte for byte. On a difference the
// message lists the differing lines (CR LF separated) decoded to UTF-8 with
// control bytes escaped, and the actual bytes are saved under the build
// directory (golden-actual/<file name>) for inspection.
::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenRelativePath);

// One line made readable: code page 437 decoded to UTF-8, bytes below 32
// and 127 shown as \xNN.
std::string ReadableCp437(const std::string& bytes);
