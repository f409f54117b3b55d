// GNU-style command lines (getopt_long with its permutation): each program
// describes its options in one table, an entry per option naming the field
// of the program's option struct it sets. The table also writes --help.
#pragma once
#include <string>
#include <variant>
#include <vector>

// What an option sets in the option struct Options: a flag, a value (the
// last one given counts) or a list of every value given.
template <typename Options>
using OptionField = std::variant<bool Options::*, std::string Options::*, std::vector<std::string> Options::*>;

template <typename Options>
struct OptionEntry {
  const char* longName;   // "quiet" for --quiet
  char shortName;         // 'q' for -q; 0 for none
  const char* valueName;  // shown in --help for an option with a value ("NAME=VALUE"); nullptr for a flag
  const char* help;       // one line for --help
  OptionField<Options> field;
};

// The parts of a table that the parser and --help look at.
struct OptionShape {
  const char* longName;
  char shortName;
  const char* valueName;
  const char* help;
};

// One option found on the command line: its index in the table and its value.
struct OptionFound {
  size_t index;
  std::string value;
};

struct ParsedArguments {
  std::vector<OptionFound> options;   // in the order given
  std::vector<std::string> operands;  // the arguments that are no options, in order
  std::string error;                  // a usage error's message ("unrecognized option '--x'"); empty if none
};

// Reads argv[1..argc-1]; "--" ends the options. argv is left as it was.
ParsedArguments ParseArguments(int argc, char** argv, const std::vector<OptionShape>& shapes);

// The option lines of --help: "  -q, --quiet      text", aligned.
std::string OptionHelpLines(const std::vector<OptionShape>& shapes);

// The single operand of a program that takes at most one: given tells
// whether there is one, value holds it. Returns the usage error's message
// for a second operand ("extra operand 'X'"), empty when there is none.
std::string TakeSingleOperand(const std::vector<std::string>& operands, bool& given, std::string& value);

// The usage error's two lines for standard error: "<program>: <error>" and
// "Try '<program> --help'.".
std::string UsageErrorText(const char* program, const std::string& error);

template <typename Options>
std::vector<OptionShape> ShapesOf(const std::vector<OptionEntry<Options>>& table) {
  std::vector<OptionShape> shapes;
  for (const OptionEntry<Options>& e : table) shapes.push_back({e.longName, e.shortName, e.valueName, e.help});
  return shapes;
}

// Parses into options; the operands land in operands. Returns the usage
// error's message, empty when there is none.
template <typename Options>
std::string ParseOptions(int argc, char** argv, const std::vector<OptionEntry<Options>>& table, Options& options,
                         std::vector<std::string>& operands) {
  ParsedArguments parsed = ParseArguments(argc, argv, ShapesOf(table));
  if (!parsed.error.empty()) return parsed.error;
  for (OptionFound& found : parsed.options) {
    const OptionField<Options>& field = table[found.index].field;
    if (auto flag = std::get_if<bool Options::*>(&field))
      options.** flag = true;
    else if (auto value = std::get_if<std::string Options::*>(&field))
      options.** value = found.value;
    else
      (options.*std::get<std::vector<std::string> Options::*>(field)).push_back(found.value);
  }
  operands = std::move(parsed.operands);
  return "";
}
