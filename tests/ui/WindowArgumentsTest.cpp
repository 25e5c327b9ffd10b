// The program's arguments: the port mode, the model, Qt's own options passed
// over with their values, --help and --version, and what is refused.
#include <gtest/gtest.h>

#include "ui/WindowArguments.h"

namespace stlprep {
namespace {

using Outcome = WindowArguments::Outcome;

// Runs tables of argument lists, each written without the program's name, through
// ParseWindowArguments and compares the result with the row's expectation. The first table must
// end in Run with the port and model filled in, the second in UsageError with a telling message,
// and the third shows which outcome wins when several apply. The last test also checks the help
// and version texts.
TEST(WindowArguments, AcceptsPortModelAndQtsOwnOptions) {
  const struct {
    std::vector<std::string> args;
    PortKind kind;
    std::string device;
    std::string model;
  } kCases[] = {
      {{}, PortKind::Auto, "", ""},
      {{"cube.stl"}, PortKind::Auto, "", "cube.stl"},
      {{"--port", "none"}, PortKind::None, "", ""},
      {{"--port", "devport:/tmp/p", "a.stl"}, PortKind::DevPort, "/tmp/p", "a.stl"},
      {{"a.stl", "--port=ppdev:/dev/parport1"}, PortKind::Ppdev, "/dev/parport1", "a.stl"},
      {{"-platform", "offscreen", "a.stl"}, PortKind::Auto, "", "a.stl"},
      {{"-style", "fusion", "-geometry", "640x537+10+10", "--port", "none", "a.stl"},
       PortKind::None,
       "",
       "a.stl"},
      {{"a.stl", "-reverse", "-stylesheet", "look.qss", "-display", ":1"}, PortKind::Auto, "", "a.stl"},
      {{"-qwindowtitle", "b.stl", "a.stl"}, PortKind::Auto, "", "a.stl"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const WindowArguments line = ParseWindowArguments(c.args);
    EXPECT_EQ(line.outcome, Outcome::Run) << line.error;
    EXPECT_EQ(line.port.kind, c.kind);
    EXPECT_EQ(line.port.device, c.device);
    // An option's value must not be taken for the model: in "-qwindowtitle b.stl a.stl" the model
    // is a.stl, though b.stl comes first.
    EXPECT_EQ(line.model, c.model);
  }
}

TEST(WindowArguments, RefusesWhatItDoesNotKnow) {
  const struct {
    std::vector<std::string> args;
    // Only a fragment of the message, so the wording around it may change without breaking the
    // row.
    const char* errorPart;
  } kCases[] = {
      {{"--verbose"}, "verbose"},
      {{"-x", "a.stl"}, "x"},
      {{"--port"}, "port"},
      {{"--port", "lpt1"}, "unknown port mode: lpt1"},
      {{"--port=", "a.stl"}, "unknown port mode"},
      {{"a.stl", "b.stl"}, "more than one model given: b.stl"},
      {{"-platform"}, "platform"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const WindowArguments line = ParseWindowArguments(c.args);
    EXPECT_EQ(line.outcome, Outcome::UsageError);
    EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << line.error;
  }
}

TEST(WindowArguments, HelpWinsOverEverythingAndVersionOverTheRest) {
  const struct {
    std::vector<std::string> args;
    // Order does not matter: "--version --help" still gives Help, and "-v --port lpt1" gives
    // Version although the port mode alone is refused above.
    Outcome outcome;
  } kCases[] = {
      {{"--help"}, Outcome::Help},
      {{"-h"}, Outcome::Help},
      {{"--frob", "a.stl", "b.stl", "--help"}, Outcome::Help},
      {{"--version", "--help"}, Outcome::Help},
      {{"--version"}, Outcome::Version},
      {{"-v", "--port", "lpt1"}, Outcome::Version},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ParseWindowArguments(c.args).outcome, c.outcome);
  }
  // With position 0, rfind can match only at the very start, so this demands that the help begin
  // with the usage line.
  EXPECT_EQ(WindowHelpText().rfind(kUsageLine, 0), 0u);
  for (const char* option : {"--port", "--help", "--version", "-platform"}) {
    EXPECT_NE(WindowHelpText().find(option), std::string::npos) << option;
  }
  // Adjacent literals are joined at compile time, so STLPREP_VERSION has to expand to a quoted
  // string.
  EXPECT_EQ(WindowVersionText(), "stlprep " STLPREP_VERSION "\n");
}

}  // namespace
}  // namespace stlprep
