// Options on CLI11 with their callbacks run as each is read, so values land in
// the order written and a refusal is kept rather than thrown through CLI11.
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace stlprep {
namespace {

// The option's name as written: "--views" of "--views=yes", "-q" of "-qv".
std::string NameIn(std::string_view written) {
  if (written.starts_with("--")) return std::string(written.substr(0, written.find('=')));
  return std::string(written.substr(0, 2));
}

bool IsOneOf(std::string_view written, std::string_view names) {
  for (std::size_t start = 0; start <= names.size();) {
    std::size_t comma = std::min(names.find(',', start), names.size());
    if (names.substr(start, comma - start) == written) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

Refusal UsageError(std::string english) { return Refusal{{}, std::move(english)}; }

CommandLine::CommandLine() : app_(std::make_unique<CLI::App>()) {
  // -h and --help are a flag of the caller's table like any other.
  app_->set_help_flag();
  app_->add_option("operand", firstOperand_);
  // The arguments past the first are only counted; a callback keeps CLI11
  // from storing them.
  app_->add_option("more-operands", [](const CLI::results_t&) { return true; })
      ->expected(1, -1)
      ->allow_extra_args();
}

CommandLine::~CommandLine() = default;

void CommandLine::Value(const std::string& names, TakeValue take) {
  app_->add_option(names,
                   [this, take = std::move(take)](const CLI::results_t& results) {
                     Refuse(take(std::string(ValueAsWritten(results.empty() ? "" : results.front()))));
                     return true;
                   })
      ->trigger_on_parse();
}

void CommandLine::Flag(const std::string& names, bool& target, bool value) {
  app_->add_option(names,
                   [this, names, &target, value](const CLI::results_t&) {
                     const std::span<const std::string> read = ReadSoFar();
                     const std::string_view written = read.empty() ? std::string_view() : read.back();
                     if (!IsOneOf(written, names)) {
                       Refuse(UsageError("option " + NameIn(written) + " takes no value"));
                       return true;
                     }
                     target = value;
                     return true;
                   })
      ->expected(0)
      ->trigger_on_parse();
}

bool CommandLine::Given(const std::string& name) const { return app_->count(name) > 0; }

CommandLineRead CommandLine::Read(const std::vector<std::string_view>& arguments) {
  arguments_.assign(arguments.begin(), arguments.end());
  pending_.assign(arguments_.rbegin(), arguments_.rend());
  try {
    app_->parse(pending_);
  } catch (const CLI::ExtrasError&) {
    // Every argument that is no option is an operand, so what is left over
    // is an unknown option.
    const std::vector<std::string> unknown = app_->remaining();
    Refuse(UsageError("unknown option " + (unknown.empty() ? std::string() : unknown.front())));
  } catch (const CLI::ArgumentMismatch&) {
    // A value option takes the next argument whatever it is, so a value can
    // only be missing when its option is the last argument.
    Refuse(UsageError("option " + NameIn(arguments_.empty() ? "" : arguments_.back()) + " needs a value"));
  } catch (const CLI::ParseError& error) {
    Refuse(UsageError(error.what()));
  }
  CommandLineRead read;
  read.usage = usage_;
  read.firstOperand = firstOperand_;
  const std::vector<CLI::Option*>& order = app_->parse_order();
  read.operands = static_cast<int>(std::count_if(
      order.begin(), order.end(), [](const CLI::Option* option) { return option->get_positional(); }));
  return read;
}

// The arguments CLI11 has read so far, in the order written: those no longer
// on the list it reads from. This count is the one way to see how an option
// was written, since CLI11's results do not tell: flag -q gets the same result
// from "-qv" as from "-q -v", and --output the same value from
// "--output= m.stl" as from "--output m.stl". It rests on two things CLI11
// does: it takes each argument off the back of the reversed list as it reads
// it, and it calls an option back before it puts the rest of "-qv" back on
// the list as "-v". CommandLineTest pins both, so an upgrade that changes
// them fails there.
std::span<const std::string> CommandLine::ReadSoFar() const {
  return std::span(arguments_).first(arguments_.size() - std::min(pending_.size(), arguments_.size()));
}

// CLI11 reads "--output= m.stl" as "--output m.stl"; what was written is an
// empty value, and the next argument is gone either way.
std::string_view CommandLine::ValueAsWritten(const std::string& value) const {
  const std::span<const std::string> read = ReadSoFar();
  const bool valueStandsAlone = read.size() >= 2 && read.back() == value;
  if (!valueStandsAlone) return value;
  const std::string& option = read[read.size() - 2];
  if (option.starts_with("--") && option.ends_with("=")) return {};
  return value;
}

void CommandLine::Refuse(Result<> taken) {
  if (usage_.Ok() && !taken.Ok()) usage_ = std::move(taken);
}

}  // namespace stlprep
