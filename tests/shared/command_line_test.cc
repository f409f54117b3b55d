/*
 * Runs ParseOptions over a small option table and compares the filled options, the operands and
 * the error text with lists of cases. Parse builds the argument vector that a main function would
 * get and starts from fresh options each time. Errors come back as text, and an empty text means
 * the line was accepted. The same table also feeds the check of the help lines.
 */
#include "shared/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct TestOptions {
  bool quiet = false, check = false;
  std::string code;
  std::vector<std::string> sets;
};

// A letter of 0 means there is no short form, and a null value name marks a plain switch. The type
// of the member decides what a value does: a string keeps the last one, a vector collects them
// all. "check" and "codepage" share their first letter, which the ambiguity case needs.
const std::vector<OptionEntry<TestOptions>> kTable = {
    {"quiet", 'q', nullptr, "no dots", &TestOptions::quiet},
    {"check", 0, nullptr, "check only", &TestOptions::check},
    {"codepage", 'c', "CODE", "a value", &TestOptions::code},
    {"set", 0, "NAME=VALUE", "repeatable", &TestOptions::sets},
};

struct Parsed {
  std::string error;
  TestOptions options;
  std::vector<std::string> operands;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name takes place 0, which the parser does not report as an operand.
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so they are taken after the insertion, which may
  // move those strings, and args must live until the parse is done.
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null follows the convention for argv and is not counted in the size passed on.
  argv.push_back(nullptr);
  Parsed parsed;
  parsed.error = ParseOptions(static_cast<int>(args.size()), argv.data(), kTable, parsed.options, parsed.operands);
  return parsed;
}

TEST(CommandLine, OptionsAndOperandsInAnyOrder) {
  struct Case {
    std::vector<std::string> args;
    bool quiet, check;
    std::string code;
    std::vector<std::string> sets, operands;
  } cases[] = {
      {{}, false, false, "", {}, {}},
      {{"my.cfg"}, false, false, "", {}, {"my.cfg"}},
      {{"my.cfg", "-q"}, true, false, "", {}, {"my.cfg"}},
      {{"--quiet", "my.cfg", "--check"}, true, true, "", {}, {"my.cfg"}},
      {{"--qui", "--ch"}, true, true, "", {}, {}},           // unique abbreviations
      {{"-qc", "865", "a"}, true, false, "865", {}, {"a"}},  // a cluster, then its value
      {{"-c865"}, false, false, "865", {}, {}},
      {{"--codepage=437", "--codepage", "865"}, false, false, "865", {}, {}},  // the last one counts
      {{"--set", "A=1", "x", "--set=B=2"}, false, false, "", {"A=1", "B=2"}, {"x"}},
      {{"--", "-q", "--check"}, false, false, "", {}, {"-q", "--check"}},  // "--" ends the options
      {{"-", "b"}, false, false, "", {}, {"-", "b"}},                      // "-" is an operand
      {{"--set", "--quiet"}, false, false, "", {"--quiet"}, {}},           // a value may begin with "-"
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.quiet, c.quiet);
    EXPECT_EQ(p.options.check, c.check);
    EXPECT_EQ(p.options.code, c.code);
    EXPECT_EQ(p.options.sets, c.sets);
    EXPECT_EQ(p.operands, c.operands);
  }
}

TEST(CommandLine, UsageErrorsNameTheOption) {
  // A long option is named without its value, so '--nothing=1' is reported as '--nothing'; in a
  // cluster only the bad letter is named, so '-qx' blames 'x'. Case matters in long names.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--quiet2"}, "unrecognized option '--quiet2'"},
      {{"a", "--nothing=1"}, "unrecognized option '--nothing'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-qx"}, "invalid option -- 'x'"},
      {{"--quiet=yes"}, "option '--quiet' doesn't allow an argument"},
      {{"--codepage"}, "option '--codepage' requires an argument"},
      {{"a", "-c"}, "option requires an argument -- 'c'"},
      {{"--c"}, "option '--c' is ambiguous"},
      {{"--QUIET"}, "unrecognized option '--QUIET'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

// A second command line in the same process is read afresh.
TEST(CommandLine, EachParseStartsAnew) {
  // The failing parse comes first, so that any position or error it left behind would spoil the
  // second.
  EXPECT_EQ(Parse({"-x"}).error, "invalid option -- 'x'");
  const Parsed p = Parse({"-q", "b"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.quiet);
  EXPECT_EQ(p.operands, std::vector<std::string>{"b"});
}

// The widest left part, "--set NAME=VALUE", sets the column: it ends at 22 characters and the
// texts start two further on. Options without a letter are indented so that the long names line
// up.
TEST(CommandLine, HelpHasOneAlignedLinePerOption) {
  EXPECT_EQ(OptionHelpLines(ShapesOf(kTable)),
            "  -q, --quiet           no dots\n"
            "      --check           check only\n"
            "  -c, --codepage CODE   a value\n"
            "      --set NAME=VALUE  repeatable\n");
  EXPECT_EQ(UsageErrorText("prog", "invalid option -- 'x'"), "prog: invalid option -- 'x'\nTry 'prog --help'.\n");
}

}  // namespace
