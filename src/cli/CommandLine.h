// A command line read through CLI11: each option is a name and what to do
// with its value, called in the order written; usage errors come back as refusals.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Result.h"

namespace CLI {
class App;
}

namespace stlprep {

// A usage error of the tool, in its English. The window never reads the
// tool's command line, so these refusals carry no Russian.
Refusal UsageError(std::string english);

// Takes one value of an option: Done, or the usage error.
using TakeValue = std::function<Result<>(const std::string& value)>;

struct CommandLineRead {
  Result<> usage = Done{};  // the first usage error; Done when the line was read
  std::string firstOperand;
  int operands = 0;  // the arguments that are no options, all of them after "--"
};

class CommandLine {
 public:
  CommandLine();
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // `names` as "-r,--resolution" or "--view-scale". The value is written
  // "-r 20", "-r20", "--resolution 20" or "--resolution=20"; the next
  // argument is taken as the value whatever it looks like. Every occurrence
  // is taken, in the order written.
  void Value(const std::string& names, TakeValue take);

  // A flag sets `target` to `value`; a flag written with anything after its
  // name ("-qv", "--views=yes") is a usage error.
  void Flag(const std::string& names, bool& target, bool value = true);

  // Whether the option with this name was given.
  bool Given(const std::string& name) const;

  // Reads the arguments after the program name once. The first refusal of
  // a TakeValue or a flag wins; an unknown option or a missing value at the
  // end is reported when the table's own checks found nothing. Flags and
  // values before the point of an error are taken.
  CommandLineRead Read(const std::vector<std::string_view>& arguments);

 private:
  std::span<const std::string> ReadSoFar() const;
  std::string_view ValueAsWritten(const std::string& value) const;
  void Refuse(Result<> taken);

  std::unique_ptr<CLI::App> app_;
  std::vector<std::string> arguments_;
  std::vector<std::string> pending_;  // the arguments CLI11 has still to read, last first
  Result<> usage_ = Done{};
  std::string firstOperand_;
};

}  // namespace stlprep
