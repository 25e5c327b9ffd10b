// The command line wrapper: which refusal wins, and the ways CLI11 reads a
// line that the wrapper counts on to see how each option was written.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace stlprep {
namespace {

// What each option's callback saw while CLI11 read `arguments`, one line a
// call: the option, how many arguments CLI11 had taken off the list then,
// and its results.
std::vector<std::string> CallsSeen(const std::vector<std::string>& arguments) {
  std::vector<std::string> pending(arguments.rbegin(), arguments.rend());
  std::vector<std::string> calls;
  auto seen = [&](std::string option) {
    return [&, option](const CLI::results_t& results) {
      std::string call = option + " " + std::to_string(arguments.size() - pending.size());
      for (const std::string& result : results) call += " [" + result + "]";
      calls.push_back(call);
      return true;
    };
  };
  CLI::App app;
  app.add_option("-q", seen("-q"))->expected(0)->trigger_on_parse();
  app.add_option("-v", seen("-v"))->expected(0)->trigger_on_parse();
  app.add_option("--views", seen("--views"))->expected(0)->trigger_on_parse();
  app.add_option("-o,--output", seen("-o"))->trigger_on_parse();
  std::string operand;
  app.add_option("operand", operand);
  app.parse(pending);
  return calls;
}

// CommandLine sees how an option was written only by counting what CLI11 has
// taken off its list when it calls the option back. Here are the readings
// that count rests on; where two lines give one result, only the count tells
// them apart. Should a CLI11 upgrade change any of them, CommandLine's
// ReadSoFar and its users need a new look.
TEST(CommandLine, Cli11ReadsALineAsTheCountExpects) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{"-q", "-v"}, {"-q 1 [true]", "-v 2 [true]"}},
      // The rest of "-qv" goes back on the list as "-v" after -q is called.
      {{"-qv"}, {"-q 1 [true]", "-v 1 [true]"}},
      {{"--views"}, {"--views 1 [true]"}},
      {{"--views="}, {"--views 1 [true]"}},
      {{"--views=yes"}, {"--views 1 [yes]"}},
      {{"--output", "m.stl"}, {"-o 2 [m.stl]"}},
      // An empty value after "=" is no value: the next argument is taken.
      {{"--output=", "m.stl"}, {"-o 2 [m.stl]"}},
      {{"--output=m.stl"}, {"-o 1 [m.stl]"}},
      {{"-om.stl", "a.stl"}, {"-o 1 [m.stl]"}},
      // The argument after a value option is its value, whatever it looks like.
      {{"-o", "-q", "-v"}, {"-o 2 [-q]", "-v 3 [true]"}},
      {{"-o", "--output="}, {"-o 2 [--output=]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(CallsSeen(c.arguments), c.calls);
  }
}

// A line read by a table of -o (refusing an empty value) and the flag -q.
struct LineCase {
  std::vector<std::string_view> arguments;
  std::string usage;  // the refusal's English; empty when the line was read
  std::vector<std::string> values;
  bool quiet;
  int operands;
};

TEST(CommandLine, TheFirstRefusalWinsAndWhatCameBeforeItIsTaken) {
  const LineCase cases[] = {
      {{"-o", "a", "-q", "b"}, "", {"a"}, true, 1},
      {{"-o", "", "-qv"}, "empty", {""}, false, 0},
      {{"-qv", "-o", ""}, "option -q takes no value", {""}, false, 0},
      {{"-q=1"}, "option -q takes no value", {}, false, 0},
      {{"--output=", "b", "c"}, "empty", {""}, false, 1},
      {{"-o", "--output="}, "", {"--output="}, false, 0},
      // An unknown option or a missing value is reported only when the
      // table's own checks found nothing, wherever it stands.
      {{"--frob", "-o", "", "-q"}, "empty", {""}, true, 0},
      {{"--frob", "-q", "-x"}, "unknown option --frob", {}, true, 0},
      {{"-q", "-o"}, "option -o needs a value", {}, true, 0},
      {{"--", "-q", "-o"}, "", {}, false, 2},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.front()) + " " + c.usage);
    CommandLine line;
    std::vector<std::string> values;
    bool quiet = false;
    line.Value("-o,--output", [&values](const std::string& value) -> Result<> {
      values.push_back(value);
      if (value.empty()) return UsageError("empty");
      return Done{};
    });
    line.Flag("-q", quiet);
    const CommandLineRead read = line.Read(c.arguments);
    EXPECT_EQ(read.usage.Ok() ? std::string() : read.usage.Why().english, c.usage);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(quiet, c.quiet);
    EXPECT_EQ(read.operands, c.operands);
  }
}

}  // namespace
}  // namespace stlprep
