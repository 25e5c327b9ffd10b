// The port modes, the two start-up writes in their order, and what happens
// when the port cannot be opened or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "RecordingPort.h"
#include "support/Shapes.h"
#include "ui/ParallelPort.h"

namespace stlprep {
namespace {

using support::RecordingPort;

// The text before the colon picks the kind and the text after it becomes the device, so
// "devport:/tmp/ports" gives DevPort with "/tmp/ports". A bare name leaves the device empty.
TEST(ParallelPort, ParsesEveryMode) {
  const struct {
    const char* text;
    PortKind kind;
    const char* device;
  } kCases[] = {{"auto", PortKind::Auto, ""},       {"none", PortKind::None, ""},
                {"ppdev", PortKind::Ppdev, ""},     {"ppdev:/dev/parport1", PortKind::Ppdev, "/dev/parport1"},
                {"devport", PortKind::DevPort, ""}, {"devport:/tmp/ports", PortKind::DevPort, "/tmp/ports"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::optional<PortMode> mode = ParsePortMode(c.text);
    // Has to be an ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->kind, c.kind);
    EXPECT_EQ(mode->device, c.device);
  }
}

TEST(ParallelPort, RefusesUnknownModes) {
  // Names match whole and in lower case, a colon must be followed by a device, and "none" and
  // "auto" take no device.
  for (const char* text : {"", "lpt1", "ppdev:", "devport:", "none:/dev/x", "auto:x", "PPDEV", "ppdevx"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParsePortMode(text));
  }
}

TEST(ParallelPort, StartUpWritesControlThenData) {
  RecordingPort port;
  std::ostringstream errors;
  InitialisePort(port, errors);
  // The vectors compare element by element, so the order counts as well as the values.
  const std::vector<std::pair<int, int>> expected = {{890, 203}, {888, 0}};
  EXPECT_EQ(port.writes, expected);
  EXPECT_EQ(errors.str(), "");
}

TEST(ParallelPort, StopsAtTheFirstFailureWithOneLine) {
  RecordingPort port;
  // RecordingPort refuses before it records, so an empty list shows both that 890 was not kept and
  // that 888 was never tried after it.
  port.failAt = 890;
  std::ostringstream errors;
  InitialisePort(port, errors);
  EXPECT_TRUE(port.writes.empty()) << "nothing goes to the data register after the control write failed";
  const std::string line = errors.str();
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_NE(line.find("890 refused"), std::string::npos) << line;
}

TEST(ParallelPort, DevPortWritesTheBytesAtTheirAddresses) {
  const std::string path = support::TempPath("ports");
  // The filler 0x55 differs from both 203 and 0, so a byte that was never written cannot pass for
  // a written one.
  support::WriteFile(path, std::string(1024, '\x55'));
  {
    // The enclosing block destroys the port before the file is read back.
    std::unique_ptr<ParallelPort> port = MakeParallelPort(PortMode{PortKind::DevPort, path});
    ASSERT_TRUE(port);
    std::ostringstream errors;
    InitialisePort(*port, errors);
    EXPECT_EQ(errors.str(), "");
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The port must write in place, neither cutting nor growing the file; the size also guards the
  // indexing below.
  ASSERT_EQ(bytes.size(), 1024u);
  // Where char is signed, 203 would read as -53 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(bytes[890]), 203);
  EXPECT_EQ(static_cast<unsigned char>(bytes[888]), 0);
  // Every other byte, the neighbours included, stays as it was.
  std::string others = bytes;
  others[890] = others[888] = '\x55';
  EXPECT_EQ(others, std::string(1024, '\x55'));
}

TEST(ParallelPort, UnusablePortsSayWhyOnOneLine) {
  const std::string plainFile = support::TempPath("not-a-port");
  support::WriteFile(plainFile, "x");
  const struct {
    const char* what;
    PortMode mode;
    const char* reason;
  } kCases[] = {{"missing port file", {PortKind::DevPort, "/nonexistent/port"}, "/nonexistent/port"},
                {"missing ppdev device", {PortKind::Ppdev, "/nonexistent/parport9"}, "/nonexistent/parport9"},
                {"ppdev on a plain file", {PortKind::Ppdev, plainFile}, "cannot claim"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A device that cannot be used still gives a port object; the reason only comes out when
    // InitialisePort writes to it.
    std::unique_ptr<ParallelPort> port = MakeParallelPort(c.mode);
    ASSERT_TRUE(port);
    std::ostringstream errors;
    InitialisePort(*port, errors);
    const std::string line = errors.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
}

TEST(ParallelPort, NoneMeansNoPortAndAutoFollowsTheDevice) {
  EXPECT_EQ(MakeParallelPort(PortMode{PortKind::None, {}}), nullptr);
  // The expected result depends on the machine, so the test holds with or without the default
  // device.
  EXPECT_EQ(MakeParallelPort(PortMode{PortKind::Auto, {}}) != nullptr,
            std::filesystem::exists(kDefaultPpdevDevice));
}

}  // namespace
}  // namespace stlprep
