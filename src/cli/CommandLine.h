// A command line read through CLI11: each option is a name and what to do
// with its value, called in the order written; usage errors come back as text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace stlprep {

// Takes one value of an option; returns the usage error, or empty.
using TakeValue = std::function<std::string(const std::string& value)>;

struct CommandLineRead {
  std::string error;  // the first usage error; empty when the line was read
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
  const std::string& Written(std::size_t before) const;
  std::string_view ValueAsWritten(const std::string& value) const;
  void Refuse(std::string error);

  std::unique_ptr<CLI::App> app_;
  std::vector<std::string> arguments_;
  std::vector<std::string> pending_;  // the arguments CLI11 has still to read, last first
  std::string error_;
  std::string firstOperand_;
};

}  // namespace stlprep
