/*
 * Checks how a program answers --version, --help and -h before it treats its first argument as a
 * configuration file name. Invoke passes an argument list to HandleInfoArguments and returns the
 * handled flag with the text written, so no test needs a real process or console. The option must
 * match exactly and come first.
 */
#include "shared/program_info.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  bool handled;
  std::string output;
};

// The list is taken by value because argv needs writable characters. The closing null pointer
// follows the convention of main and is not counted in the argument count.
Outcome Invoke(std::vector<std::string> args, const ProgramInfo& info) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  const bool handled = HandleInfoArguments(static_cast<int>(args.size()), argv.data(), info, out);
  return {handled, out.str()};
}

// Without a line feed, find returns npos and the whole text is returned.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(ProgramInfo, VersionPrintsTheProgramTextAlone) {
  EXPECT_EQ(Invoke({"qz-veska", "--version"}, QzVeskaInfo).output, "QZ-VESKA v4.02\n");
  EXPECT_EQ(Invoke({"qz-cfg", "--version"}, QzCfgInfo).output, "QZ-CFG v2.01\n");
}

TEST(ProgramInfo, HelpStartsWithTheUsageLine) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome veska = Invoke({"qz-veska", option}, QzVeskaInfo);
    EXPECT_TRUE(veska.handled) << option;
    EXPECT_EQ(FirstLine(veska.output), "Usage: QZ-VESKA <Configuration file>") << option;
    const Outcome cfg = Invoke({"qz-cfg", option}, QzCfgInfo);
    EXPECT_TRUE(cfg.handled) << option;
    EXPECT_EQ(FirstLine(cfg.output), "Usage: QZ-CFG <Configuration file>") << option;
  }
}

TEST(ProgramInfo, HelpTextEndsInALineFeedAndFitsAConsoleLine) {
  for (const ProgramInfo* info : {&QzVeskaInfo, &QzCfgInfo}) {
    const std::string text = Invoke({"p", "--help"}, *info).output;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    // A limit of 79 keeps a line from filling, and so wrapping at, the last column of an 80-column
    // console.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  }
}

// Everything else is a configuration file name and is left to the program,
// with nothing printed.
TEST(ProgramInfo, OtherArgumentsAreLeftToTheProgram) {
  const std::vector<std::vector<std::string>> cases = {
      {"qz-veska"},
      {"qz-veska", "VESKA.CFG"},
      {"qz-veska", "--HELP"},
      {"qz-veska", "-help"},
      {"qz-veska", "--version2"},
      {"qz-veska", "-v"},
      {"qz-veska", ""},
      {"qz-veska", "my.cfg", "--version"},  // only the first argument counts
  };
  for (const auto& args : cases) {
    const Outcome o = Invoke(args, QzVeskaInfo);
    // The first case has no args[1], so the message must test the size before using it.
    EXPECT_FALSE(o.handled) << (args.size() > 1 ? args[1] : "(none)");
    EXPECT_EQ(o.output, "");
  }
}

TEST(ProgramInfo, OptionFirstWinsOverLaterArguments) {
  EXPECT_EQ(Invoke({"qz-cfg", "--version", "my.cfg"}, QzCfgInfo).output, "QZ-CFG v2.01\n");
}

}  // namespace
