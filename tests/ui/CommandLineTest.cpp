// The program's arguments: the port mode, the model, and what is refused.
#include <gtest/gtest.h>

#include "ui/CommandLine.h"

namespace stlprep {
namespace {

// Feeds argument lists to ParseWindowArguments and checks the result: an empty error means the
// line was accepted, and the port may stand before or after the model, as two arguments or joined
// with "=".
TEST(CommandLine, AcceptsPortAndModel) {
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
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const WindowArguments line = ParseWindowArguments(c.args);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.port.kind, c.kind);
    EXPECT_EQ(line.port.device, c.device);
    EXPECT_EQ(line.model, c.model);
  }
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  // Covers unknown options, a port with its value missing, unknown or empty, and a second model.
  const std::vector<std::string> kCases[] = {{"--verbose"},      {"-x", "a.stl"},      {"--port"},
                                             {"--port", "lpt1"}, {"--port=", "a.stl"}, {"a.stl", "b.stl"}};
  for (const auto& args : kCases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    // Only the presence of an error is checked, so its wording may change freely.
    EXPECT_NE(ParseWindowArguments(args).error, "");
  }
}

TEST(CommandLine, HelpIsNoError) {
  const WindowArguments line = ParseWindowArguments({"--help"});
  EXPECT_TRUE(line.help);
  EXPECT_EQ(line.error, "");
}

}  // namespace
}  // namespace stlprep
