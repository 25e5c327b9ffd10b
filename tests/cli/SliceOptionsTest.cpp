// The command line of stlprep-slice: accepted forms, the order of transforms,
// and every kind of usage error.
#include <gtest/gtest.h>

#include "cli/SliceOptions.h"
#include "model/Resolution.h"

namespace stlprep {
namespace {

// The arguments come without a program name, so an empty list is the case of no model. The views
// point at string literals, which outlive the parse.
OptionsParse Parse(std::vector<std::string_view> arguments) { return ParseOptions(arguments); }

// Pins each default, so a change to one in SliceOptions has to be made here as well. The
// resolution is held as text, not as a number.
TEST(SliceOptions, ModelAloneGivesTheDefaults) {
  OptionsParse parse = Parse({"part.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_EQ(parse.options.modelPath, "part.stl");
  EXPECT_EQ(parse.options.resolution, "200");
  EXPECT_TRUE(parse.options.transforms.empty());
  EXPECT_TRUE(parse.options.outputFolder.empty());
  EXPECT_FALSE(parse.options.views);
  EXPECT_EQ(parse.options.viewScale, 1);
  EXPECT_TRUE(parse.options.layers);
  EXPECT_FALSE(parse.options.quiet);
  EXPECT_EQ(parse.options.threads, 0) << "every core";
  EXPECT_FALSE(parse.options.reference);
}

// A short option takes its value as the next argument or joined to it, a long one as the next
// argument or after an equals sign, and the model may stand before or after them. Blanks around
// the number are dropped, so " 20 " is kept as "20".
TEST(SliceOptions, ValuesAreTakenInEveryForm) {
  const std::vector<std::vector<std::string_view>> forms = {{"-r", "20", "m.stl"},
                                                            {"-r20", "m.stl"},
                                                            {"--resolution", "20", "m.stl"},
                                                            {"m.stl", "--resolution=20"},
                                                            {"-r", " 20 ", "m.stl"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form[0]);
    OptionsParse parse = Parse(form);
    ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
    EXPECT_EQ(parse.options.resolution, "20");
    EXPECT_EQ(parse.options.modelPath, "m.stl");
  }
}

// The forms are mixed on purpose: "30" after an equals sign replaces the "20" given apart, and
// "-ob" is -o with the joined value "b", which replaces "a". Options that hold one value differ in
// this from -t, which collects.
TEST(SliceOptions, ARepeatedValueKeepsTheLastOne) {
  OptionsParse parse = Parse({"-r", "20", "m.stl", "--resolution=30", "-o", "a", "-ob"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_EQ(parse.options.resolution, "30");
  EXPECT_EQ(parse.options.outputFolder, "b");
}

// A decimal comma is accepted, but what is stored has a point: "150,5" becomes "150.5". Code that
// reads the option later therefore meets one spelling, whatever was typed.
TEST(SliceOptions, ResolutionIsKeptInTheParsersCanonicalText) {
  OptionsParse parse = Parse({"-r", "150,5", "m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_EQ(parse.options.resolution, "150.5");
}

// Turns and mirrors do not commute, so the list must keep the typed order, and a repeated turn
// must stay: turn-x appears twice here and both entries are expected. The model's path in the
// middle does not break the sequence, and the spellings of the option may be mixed.
TEST(SliceOptions, TransformsKeepTheirOrderAndRepeat) {
  OptionsParse parse = Parse({"-t", "turn-x", "--transform", "mirror-y", "--transform=turn-z", "m.stl",
                              "-tturn-x", "-t", "mirror-x", "-t", "mirror-z", "-t", "turn-y"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  const std::vector<Transform> expected = {Transform::TurnX, Transform::MirrorY, Transform::TurnZ,
                                           Transform::TurnX, Transform::MirrorX, Transform::MirrorZ,
                                           Transform::TurnY};
  EXPECT_EQ(parse.options.transforms, expected);
}

TEST(SliceOptions, FlagsAndOutputOptions) {
  OptionsParse parse = Parse({"-q", "--no-layers", "-o", "out", "--views", "--view-scale", "3", "m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_TRUE(parse.options.quiet);
  EXPECT_FALSE(parse.options.layers);
  EXPECT_EQ(parse.options.outputFolder, "out");
  EXPECT_TRUE(parse.options.views);
  EXPECT_EQ(parse.options.viewScale, 3);
  EXPECT_FALSE(parse.options.islands);
  // --islands is given an output folder here because without one it is a usage error.
  EXPECT_TRUE(Parse({"-o", "out", "--islands", "m.stl"}).options.islands);
  EXPECT_EQ(parse.options.minIslandCells, 1) << "every island counts unless asked";
  // The minimum size is accepted without --islands or an output folder, unlike --view-scale, which
  // is refused without --views.
  EXPECT_EQ(Parse({"--min-island", "12", "m.stl"}).options.minIslandCells, 12);
  // The largest accepted minimum; one more, 268435457, is among the usage errors below.
  EXPECT_EQ(Parse({"--min-island=268435456", "m.stl"}).options.minIslandCells, 268435456);
}

// Covers both ends of the accepted range, 1 and 1024; 0 and 1025 are refused below. The default of
// 0 can thus be had only by leaving the option out, not by typing it.
TEST(SliceOptions, ThreadsAndTheReferenceBuild) {
  OptionsParse parse = Parse({"--threads", "3", "--reference", "m.stl"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_EQ(parse.options.threads, 3);
  EXPECT_TRUE(parse.options.reference);
  EXPECT_EQ(Parse({"--threads=1024", "m.stl"}).options.threads, 1024);
  EXPECT_EQ(Parse({"--threads=1", "m.stl"}).options.threads, 1);
}

// After a bare "--" whatever follows is a model path, even text that would otherwise be an option:
// "--help" no longer asks for help, and "-r" no longer wants a value.
TEST(SliceOptions, DoubleDashEndsTheOptions) {
  OptionsParse parse = Parse({"-q", "--", "--help"});
  ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
  EXPECT_EQ(parse.options.modelPath, "--help");
  EXPECT_EQ(Parse({"--", "-r"}).options.modelPath, "-r");
}

// Help is found even when an error comes before it, such as an unknown option or a resolution of
// 0, and when two models follow. A parser that stopped at the first error would fail the last two
// cases.
TEST(SliceOptions, HelpWinsOverEverythingElse) {
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"-h"}, {"--frob", "-h"}, {"-r", "0", "--help", "a.stl", "b.stl"}}) {
    SCOPED_TRACE(arguments[0]);
    EXPECT_EQ(Parse(arguments).outcome, OptionsParse::Outcome::Help);
  }
}

// Version outranks errors on either side of it and yields to help even when it comes first. It is
// still a plain flag: after "--" it is a model path, and with a value attached it is a usage
// error.
TEST(SliceOptions, VersionWinsOverAllButHelp) {
  EXPECT_EQ(Parse({"--version"}).outcome, OptionsParse::Outcome::Version);
  EXPECT_EQ(Parse({"--frob", "--version", "-r", "0"}).outcome, OptionsParse::Outcome::Version);
  EXPECT_EQ(Parse({"--version", "--help"}).outcome, OptionsParse::Outcome::Help);
  EXPECT_EQ(Parse({"--", "--version"}).options.modelPath, "--version");
  EXPECT_EQ(Parse({"--version=1"}).outcome, OptionsParse::Outcome::UsageError);
}

// The usage line and the core's reason, on a line of its own word for word,
// are both English.
TEST(SliceOptions, BadResolutionGivesTheCoresReasonOnItsOwnLine) {
  // Zero, a number too large, a word, nothing at all and a negative number. "-5" begins with a
  // dash but follows -r, so it is taken as that option's value and not as an unknown option.
  for (std::string_view typed : {"0", "2000.5", "abc", "", "-5"}) {
    SCOPED_TRACE(std::string(typed));
    OptionsParse parse = Parse({"-r", typed, "m.stl"});
    ASSERT_EQ(parse.outcome, OptionsParse::Outcome::UsageError);
    // The expected reason is asked of the core's own parser, so rewording it there needs no change
    // here. The check that it is not empty keeps the comparison from passing on a message without
    // a reason.
    const std::string reason = ParseResolution(typed).Why().english;
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(parse.error, "bad resolution \"" + std::string(typed) + "\"\n" + reason);
  }
}

// One refused command line. The views refer to literals in the table, so a case must not be built
// from temporary strings.
struct UsageCase {
  std::vector<std::string_view> arguments;
  std::string_view errorPart;  // a piece the message must contain
};

TEST(SliceOptions, UsageErrorsSayWhatIsWrong) {
  // Only a piece of each message is matched, which leaves the rest of the wording free. The rows
  // go in pairs where a limit matters: view scale 0 and 17, threads 0 and 1025, and minimum island
  // 0 and 268435457 lie just outside their ranges. Options that depend on another are tested
  // without it, and --steps is tried both before and after the option it excludes.
  const UsageCase cases[] = {
      {{}, "no model"},
      {{"a.stl", "b.stl"}, "more than one model"},
      {{"--frob", "m.stl"}, "unknown option --frob"},
      {{"-x", "m.stl"}, "unknown option -x"},
      {{"-qv", "m.stl"}, "takes no value"},
      {{"--views=yes", "-o", "d", "m.stl"}, "takes no value"},
      {{"m.stl", "-r"}, "needs a value"},
      {{"m.stl", "--transform"}, "needs a value"},
      {{"-r", "0", "m.stl"}, "bad resolution \"0\""},
      {{"-r", "2000.5", "m.stl"}, "bad resolution"},
      {{"-r", "-5", "m.stl"}, "bad resolution"},
      {{"-r", "abc", "m.stl"}, "bad resolution"},
      {{"-r", "", "m.stl"}, "bad resolution"},
      {{"-t", "spin", "m.stl"}, "bad transform \"spin\""},
      {{"-t", "Mirror-X", "m.stl"}, "bad transform"},
      {{"-o", "", "m.stl"}, "output folder is empty"},
      {{"--output=", "m.stl"}, "output folder is empty"},
      {{"--resolution=", "m.stl"}, "bad resolution \"\""},
      {{"--views", "m.stl"}, "--views needs --output"},
      {{"--islands", "m.stl"}, "--islands needs --output"},
      {{"-o", "d", "--islands", "--no-layers", "m.stl"}, "--islands needs the layers"},
      {{"-o", "d", "--view-scale", "2", "m.stl"}, "--view-scale needs --views"},
      {{"-o", "d", "--views", "--view-scale", "0", "m.stl"}, "bad view scale"},
      {{"-o", "d", "--views", "--view-scale", "17", "m.stl"}, "bad view scale"},
      {{"-o", "d", "--views", "--view-scale", "2x", "m.stl"}, "bad view scale"},
      {{"--threads", "0", "m.stl"}, "bad thread count \"0\""},
      {{"--threads", "1025", "m.stl"}, "bad thread count"},
      {{"--threads", "-2", "m.stl"}, "bad thread count"},
      {{"--threads", "2.5", "m.stl"}, "bad thread count"},
      {{"--threads=", "m.stl"}, "bad thread count"},
      {{"m.stl", "--threads"}, "needs a value"},
      {{"--reference=yes", "m.stl"}, "takes no value"},
      {{"--min-island", "0", "m.stl"}, "bad minimum island size \"0\""},
      {{"--min-island", "268435457", "m.stl"}, "bad minimum island size"},
      {{"--min-island", "3 cells", "m.stl"}, "bad minimum island size"},
      {{"--steps", "", "m.stl"}, "the steps file is empty"},
      {{"--steps", "s.json", "-r", "200", "m.stl"}, "--steps cannot go with -r or -t"},
      {{"-t", "turn-x", "--steps", "s.json", "m.stl"}, "--steps cannot go with -r or -t"},
  };
  for (const UsageCase& usage : cases) {
    SCOPED_TRACE(std::string(usage.errorPart));
    OptionsParse parse = Parse(usage.arguments);
    // ASSERT ends the whole test at the first row that is not refused, and the trace tells which
    // row that was.
    ASSERT_EQ(parse.outcome, OptionsParse::Outcome::UsageError);
    EXPECT_NE(parse.error.find(usage.errorPart), std::string::npos) << parse.error;
  }
}

// Matches names and not layout, so the help can be rearranged freely. A new option is not noticed
// here by itself: its name has to be added to the list.
TEST(SliceOptions, HelpNamesEveryOptionAndExitStatus) {
  const std::string help = HelpText();
  for (std::string_view part : {"--resolution", "--transform",    "--output",       "--views",
                                "--view-scale", "--no-layers",    "--islands",      "islands-0001.png",
                                "--quiet",      "mirror-x",       "turn-z",         "layer-0001.png",
                                "summary.json", "top.png",        "stack.png",      "130",
                                "143",          "needs --output", "--version",      "--threads",
                                "--reference",  "--min-island",   "--machine",      "--display",
                                "--pixel",      "--layer-height", "--mirror-image", "--units",
                                "at true size"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// The summary names each transform as the option that asks for it.
TEST(SliceOptions, EachTransformsSummaryNameIsItsOption) {
  // A round trip over kAllTransforms: the name given for a transform is fed back through -t and
  // must yield that same transform alone. A transform added to that list is covered without
  // touching the test.
  for (Transform transform : kAllTransforms) {
    const std::string_view name = TransformOptionName(transform);
    SCOPED_TRACE(name);
    OptionsParse parse = Parse({"-t", name, "m.stl"});
    ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
    EXPECT_EQ(parse.options.transforms, std::vector<Transform>{transform});
  }
}

// --output FILE.zip (any case) asks for a print archive, which takes a
// machine, given by a profile or options alike, and nothing that only a
// folder holds.
TEST(SliceOptions, AnArchiveTakesAMachineAndNothingOfAFolder) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view errorPart;  // empty: the run goes ahead
  };
  // The least that counts as a machine given by options: display size, pixel size and layer
  // height, each followed by its value.
  const std::vector<std::string_view> machine = {"--display", "1920x1080",      "--pixel",
                                                 "0.05",      "--layer-height", "0.05"};
  // Puts the machine's options before those of the case. `more` is taken by value, so each case
  // gets a list of its own and `machine` stays unchanged for the next one.
  auto with = [&machine](std::vector<std::string_view> more) {
    more.insert(more.begin(), machine.begin(), machine.end());
    return more;
  };
  // The first two rows go ahead, the second with a folder in the path and capitals in the ending.
  // The third leaves out the machine, and the rest each add one option that has no place in an
  // archive.
  const Case cases[] = {
      {with({"-o", "job.zip", "m.stl"}), ""},
      {with({"-o", "out/Job.ZIP", "m.stl"}), ""},
      {{"-o", "job.zip", "m.stl"}, "needs a machine"},
      {with({"-o", "job.zip", "--views", "m.stl"}), "not into a print archive"},
      {with({"-o", "job.zip", "--islands", "m.stl"}), "not into a print archive"},
      {with({"-o", "job.zip", "--no-layers", "m.stl"}), "not into a print archive"},
  };
  for (const Case& c : cases) {
    // The model is last in every row, so the two arguments before it tell the rows apart, as in
    // "-o job.zip" or "job.zip --views". A row needs at least three arguments, or the index would
    // wrap below zero.
    SCOPED_TRACE(std::string(c.arguments[c.arguments.size() - 3]) + " " +
                 std::string(c.arguments[c.arguments.size() - 2]));
    const OptionsParse parse = Parse(c.arguments);
    if (c.errorPart.empty()) {
      ASSERT_EQ(parse.outcome, OptionsParse::Outcome::Run) << parse.error;
      EXPECT_TRUE(WritesArchive(parse.options));
      EXPECT_TRUE(parse.options.machine);
    } else {
      ASSERT_EQ(parse.outcome, OptionsParse::Outcome::UsageError);
      EXPECT_NE(parse.error.find(c.errorPart), std::string::npos) << parse.error;
    }
  }
  // The ending decides, not the machine: the same machine options with the path "layers" still
  // write to a folder.
  EXPECT_FALSE(WritesArchive(Parse(with({"-o", "layers", "m.stl"})).options));
}

}  // namespace
}  // namespace stlprep
