/*
 * Turns a table of option shapes into the input of getopt_long, runs the scan and returns table
 * indexes with their values, followed by the operands. The same table yields the help lines and
 * the wording of errors, so parsing and help cannot drift apart. The first error ends the scan,
 * and what was parsed before it stays in the result. getopt_long keeps its position in global
 * variables, so two threads must not parse at once.
 */
#include "shared/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <string_view>

namespace {

// Option values given to getopt_long: the table index plus this, so that
// no value is taken for a short option letter or for '?' and ':'.
constexpr int kIndexBase = 256;

// An option q without a value and an option c with one give ":qc:".
std::string ShortOptionString(const std::vector<OptionShape>& shapes) {
  // "+" is not used: options may follow the operands. ":" first: a missing
  // value is told apart from an unknown option.
  std::string text = ":";
  for (const OptionShape& s : shapes) {
    if (s.shortName == 0) continue;
    text += s.shortName;
    if (s.valueName != nullptr) text += ':';
  }
  return text;
}

int IndexOfShort(const std::vector<OptionShape>& shapes, int letter) {
  for (size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].shortName == letter) return static_cast<int>(i);
  return -1;
}

// The long option an element names ("--quiet=x" gives "--quiet").
std::string LongOptionOf(const char* element) {
  const std::string text = element;
  // Without '=' find returns npos, and substr then keeps the whole element.
  return text.substr(0, text.find('='));
}

std::string ErrorOf(int result, const std::vector<OptionShape>& shapes, const char* element) {
  const bool isLong = element != nullptr && element[0] == '-' && element[1] == '-';
  if (result == ':') {
    if (isLong) return "option '" + LongOptionOf(element) + "' requires an argument";
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  // For a long option given a value it does not take, getopt_long leaves that option's own number
  // in optopt, which is at least kIndexBase; an unknown name does not.
  if (isLong && optopt >= kIndexBase)
    return "option '--" + std::string(shapes[static_cast<size_t>(optopt - kIndexBase)].longName) +
           "' doesn't allow an argument";
  if (isLong) {
    const std::string name = LongOptionOf(element).substr(2);
    const auto startsWithName = [&](const OptionShape& s) { return std::string_view(s.longName).starts_with(name); };
    // getopt_long accepts a shortened name that fits one option, so a rejected name that starts
    // several was ambiguous, not unknown.
    if (!name.empty() && std::count_if(shapes.begin(), shapes.end(), startsWithName) > 1)
      return "option '" + LongOptionOf(element) + "' is ambiguous";
    return "unrecognized option '" + LongOptionOf(element) + "'";
  }
  return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
}

}  // namespace

ParsedArguments ParseArguments(int argc, char** argv, const std::vector<OptionShape>& shapes) {
  ParsedArguments parsed;
  std::vector<option> longOptions;
  for (size_t i = 0; i < shapes.size(); ++i)
    longOptions.push_back({shapes[i].longName, shapes[i].valueName != nullptr ? required_argument : no_argument,
                           nullptr, static_cast<int>(kIndexBase + i)});
  longOptions.push_back({nullptr, 0, nullptr, 0});
  const std::string shortOptions = ShortOptionString(shapes);

  // getopt_long permutes the elements it is given: it works on a copy.
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  // Zero makes the GNU getopt start afresh, where 1 could keep state from an earlier scan.
  optind = 0;  // a fresh scan (also of a second command line in one process)
  opterr = 0;
  for (;;) {
    // Element 0 is the program's name, so a fresh scan begins at 1.
    const int before = optind == 0 ? 1 : optind;
    const int result = getopt_long(argc, args.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (result == -1) break;
    if (result == '?' || result == ':') {
      // optind has normally moved past the faulty element, hence the - 1. Inside a group such as
      // "-xq" an error at x leaves optind on the group, and the lower bound keeps the result from
      // falling on the element before it.
      const int at = std::clamp(optind - 1, before, argc - 1);
      parsed.error = ErrorOf(result, shapes, args[static_cast<size_t>(at)]);
      return parsed;
    }
    const int index = result >= kIndexBase ? result - kIndexBase : IndexOfShort(shapes, result);
    parsed.options.push_back({static_cast<size_t>(index), optarg != nullptr ? optarg : ""});
  }
  // The scan has moved the operands behind the options by now, so they start at optind.
  for (int i = optind; i < argc; ++i) parsed.operands.push_back(args[static_cast<size_t>(i)]);
  return parsed;
}

std::string OptionHelpLines(const std::vector<OptionShape>& shapes) {
  std::vector<std::string> heads;
  size_t width = 0;
  for (const OptionShape& s : shapes) {
    // Six characters either way, so the long names line up with or without a short letter.
    std::string head = s.shortName != 0 ? std::string("  -") + s.shortName + ", " : std::string("      ");
    head += std::string("--") + s.longName;
    if (s.valueName != nullptr) head += std::string(" ") + s.valueName;
    width = std::max(width, head.size());
    heads.push_back(head);
  }
  std::string text;
  for (size_t i = 0; i < shapes.size(); ++i)
    text += heads[i] + std::string(width + 2 - heads[i].size(), ' ') + shapes[i].help + "\n";
  return text;
}

std::string TakeSingleOperand(const std::vector<std::string>& operands, bool& given, std::string& value) {
  // On this error given and value are left as they were; with no operand, value alone is, so a
  // default in it survives.
  if (operands.size() > 1) return "extra operand '" + operands[1] + "'";
  given = !operands.empty();
  if (given) value = operands.front();
  return "";
}

std::string UsageErrorText(const char* program, const std::string& error) {
  return std::string(program) + ": " + error + "\nTry '" + program + " --help'.\n";
}
