// The tool's machine options: every form they take, how they override the
// profile file, and the one message each bad value or combination gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/MachineOptions.h"
#include "cli/SliceOptions.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// Runs made-up command lines through ParseOptions and checks the outcome, the parsed fields or the
// exact error text; nothing is sliced, and m.stl is just a name that no test here creates.
// Profiles are first written to temporary files, because --machine takes a path. The accepting
// tests come first, then two tables of refusals share BadOptionCase. Arguments are views, so the
// strings behind them have to outlive the call to Parse.
OptionsParse Parse(std::vector<std::string_view> arguments) { return ParseOptions(arguments); }

const char* const kProfile = R"({"name": "Bench 4K", "displayWidth": 3840, "displayHeight": 2400,
  "pixel": 0.035, "layerHeight": 0.05, "mirror": "x", "offsetX": 3, "exposure": 2})";

TEST(MachineOptions, WithoutAMachineTheModelIsFittedToRCells) {
  OptionsParse parse = Parse({"m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_FALSE(parse.options.machine);
  EXPECT_EQ(parse.options.fileUnit, 1);
  // The unit is the factor to millimetres, 25.4 for an inch. Here -r is accepted because no
  // machine is given; beside a machine it is refused.
  EXPECT_EQ(Parse({"--units", "inch", "-r", "50", "m.stl"}).options.fileUnit, 25.4);
}

TEST(MachineOptions, OptionsOverrideTheProfileFile) {
  const std::string path = support::TempFileWith("bench.json", kProfile);
  OptionsParse parse = Parse({"--machine", path, "--display", "1920x1080", "--pixel", "0.05x0.04",
                              "--layer-height", "0.1", "--mirror-image", "none", "--units", "mm", "m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  ASSERT_TRUE(parse.options.machine);
  const MachineProfile& machine = *parse.options.machine;
  EXPECT_EQ(machine.name, "Bench 4K");
  EXPECT_EQ(machine.displayWidth, 1920);
  EXPECT_EQ(machine.displayHeight, 1080);
  // Exact comparison holds as long as the option's text is rounded to the nearest double, as the
  // compiler rounds the literal.
  EXPECT_EQ(machine.pixelX, 0.05);
  EXPECT_EQ(machine.pixelY, 0.04);
  EXPECT_EQ(machine.layerHeight, 0.1);
  // The file says "x", so "none" has to count as a given value that undoes it, not as an option
  // left out.
  EXPECT_EQ(machine.mirror, ImageMirror::None);
  EXPECT_EQ(machine.offsetX, 3) << "what no option overrides stays the file's";
  EXPECT_EQ(machine.exposure, 2);

  // Also covers the form with "=". The joined string is a temporary that lives to the end of this
  // statement, long enough for the call.
  OptionsParse file = Parse({"--machine=" + path, "m.stl"});
  ASSERT_EQ(file.outcome, OptionsParse::Outcome::Run) << file.error;
  EXPECT_EQ(file.options.machine->displayWidth, 3840);
  EXPECT_EQ(file.options.machine->mirror, ImageMirror::X);
}

// A print archive needs a machine, from a file or from options alone.
TEST(MachineOptions, AnArchiveGoesWithEitherKindOfMachine) {
  const std::string path = support::TempFileWith("archive.json", kProfile);
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"--machine", path, "-o", "job.zip", "m.stl"},
        std::vector<std::string_view>{"--display", "1920x1080", "--pixel", "0.05", "--layer-height", "0.05",
                                      "-o", "job.zip", "m.stl"}}) {
    OptionsParse parse = Parse(arguments);
    EXPECT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
    EXPECT_TRUE(parse.options.machine);
  }
  // The same archive name without a machine is refused, so the two runs above pass because of
  // their machines.
  EXPECT_EQ(Parse({"-o", "job.zip", "m.stl"}).outcome, OptionsParse::Outcome::UsageError);
}

TEST(MachineOptions, AMachineCanBeGivenByOptionsAlone) {
  // 16384 and 1 are the two ends of the allowed display range; 0 and 16385, just outside it, are
  // refused further down.
  OptionsParse parse = Parse(
      {"--display", "16384x1", "--pixel", "0.035", "--layer-height", "0.05", "--units", "inch", "m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  ASSERT_TRUE(parse.options.machine);
  EXPECT_EQ(parse.options.machine->displayWidth, 16384);
  EXPECT_EQ(parse.options.machine->displayHeight, 1);
  // A single pixel number sets both sides, where the XxY form sets each.
  EXPECT_EQ(parse.options.machine->pixelX, 0.035);
  EXPECT_EQ(parse.options.machine->pixelY, 0.035);
  EXPECT_FALSE(parse.options.machine->offsetX) << "centred";
  EXPECT_EQ(parse.options.fileUnit, 25.4);
}

struct BadOptionCase {
  std::vector<std::string_view> arguments;
  // The whole message, except for a bad display, where it is only the start and the test adds the
  // shared range text.
  const char* error;
};

TEST(MachineOptions, BadValuesAndCombinationsAreUsageErrors) {
  // A complete, valid machine, so only the case's own arguments can cause the refusal. They come
  // after it: a second --display must still be read and checked, not dropped in favour of the
  // first.
  const char* const machine[] = {"--display", "1920x1080", "--pixel", "0.05", "--layer-height", "0.05"};
  const std::string displayRange = "use WIDTHxHEIGHT, each a whole number of pixels from 1 to 16384";
  // Values starting with a dash, such as -0.05, must reach the value check instead of being taken
  // for options. "inf" and "1e-2" are refused although C's strtod would read both. In the last
  // case 50 is a good value, and only the combination is wrong.
  const BadOptionCase cases[] = {
      {{"--display", "0x1080"}, "bad display \"0x1080\": "},
      {{"--display", "1920x16385"}, "bad display \"1920x16385\": "},
      {{"--display", "1920"}, "bad display \"1920\": "},
      {{"--display", "1920x1080x3"}, "bad display \"1920x1080x3\": "},
      {{"--display", "-1920x1080"}, "bad display \"-1920x1080\": "},
      {{"--pixel", "0"}, "bad pixel size \"0\": use a number of millimetres above 0, or XxY for two"},
      {{"--pixel", "-0.05"}, "bad pixel size \"-0.05\": use a number of millimetres above 0, or XxY for two"},
      {{"--pixel", "0.05x"}, "bad pixel size \"0.05x\": use a number of millimetres above 0, or XxY for two"},
      {{"--pixel", "inf"}, "bad pixel size \"inf\": use a number of millimetres above 0, or XxY for two"},
      {{"--layer-height", "0"}, "bad layer height \"0\": use a number of millimetres above 0"},
      {{"--layer-height", "1e-2"}, "bad layer height \"1e-2\": use a number of millimetres above 0"},
      {{"--mirror-image", "z"}, "bad image mirror \"z\": use none, x, y or xy"},
      {{"--units", "cm"}, "bad units \"cm\": use mm or inch"},
      {{"--machine", ""}, "the machine profile's path is empty"},
      {{"-r", "50"},
       "--resolution cannot go with a machine: a true-size build takes its cells from the machine's pixel "
       "size "
       "and layer height"},
  };
  for (const BadOptionCase& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string_view> arguments(std::begin(machine), std::end(machine));
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("m.stl");
    OptionsParse parse = Parse(arguments);
    // Ends the whole test at the first wrong outcome, while a wrong message below lets the
    // remaining cases run.
    ASSERT_EQ(parse.outcome, OptionsParse::Outcome::UsageError);
    const std::string error = c.error;
    if (error.starts_with("bad display")) {
      EXPECT_EQ(parse.error, error + displayRange);
    } else {
      EXPECT_EQ(parse.error, error);
    }
  }
}

TEST(MachineOptions, AnIncompleteOrBadMachineIsAUsageError) {
  // Each case leaves out exactly one of the three required options, and the message must name that
  // one. The mirror in the last case does not make up for the missing layer height.
  const BadOptionCase cases[] = {
      {{"--pixel", "0.05", "--layer-height", "0.05"},
       "a machine needs --display, --pixel and --layer-height, or --machine FILE: --display is missing"},
      {{"--display", "1920x1080", "--layer-height", "0.05"},
       "a machine needs --display, --pixel and --layer-height, or --machine FILE: --pixel is missing"},
      {{"--mirror-image", "x", "--display", "1920x1080", "--pixel", "0.05"},
       "a machine needs --display, --pixel and --layer-height, or --machine FILE: --layer-height is missing"},
  };
  for (const BadOptionCase& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string_view> arguments = c.arguments;
    arguments.push_back("m.stl");
    OptionsParse parse = Parse(arguments);
    ASSERT_EQ(parse.outcome, OptionsParse::Outcome::UsageError);
    EXPECT_EQ(parse.error, c.error);
  }
  // The other keys are absent too, yet the message expected is the one about the zero width, led
  // by the file's path.
  const std::string bad = support::TempFileWith("zero.json", R"({"displayWidth": 0})");
  OptionsParse parse = Parse({"--machine", bad, "m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::UsageError);
  EXPECT_EQ(parse.error,
            bad +
                ": key \"displayWidth\" (the display's width in pixels) is 0: it must be a whole "
                "number from 1 to 16384");
  // Nothing may exist at this path: the expected text is the path followed by the system's message
  // for a file not found.
  const std::string missing = support::TempPath("missing.json");
  EXPECT_EQ(Parse({"--machine", missing, "m.stl"}).error, missing + ": No such file or directory");
}

}  // namespace
}  // namespace stlprep
