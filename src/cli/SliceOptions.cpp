// The options of stlprep-slice: their table on the command line, the checks
// of their values and of their combinations, and the help text.
#include "cli/SliceOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/MachineOptions.h"
#include "model/Resolution.h"
#include "model/StlReader.h"

namespace stlprep {
namespace {

// Turns the command line of stlprep-slice into a SliceOptions, or into a help, version or
// usage-error outcome, and holds the texts of the help and the version. ParseOptions binds each
// option to a field or to a Take function, lets CommandLine read the arguments, and then runs
// checks that need the whole set: CheckCombination, TakeMachine and CheckArchive, in that order,
// because CheckArchive looks at the machine TakeMachine stored. Results travel as Result values,
// and the first refusal ends the chain and becomes the error text. WritesArchive decides from the
// output name alone between a folder and an archive, and the run asks it again later.
std::optional<Transform> FindTransform(std::string_view name) {
  for (const Transform transform : kAllTransforms) {
    // The comparison is exact, so another case or a stray blank finds nothing and TakeTransform
    // refuses the value.
    if (TransformOptionName(transform) == name) return transform;
  }
  return std::nullopt;
}

// Each Take puts one option's value into the options, or refuses it.

Result<> TakeResolution(SliceOptions& options, const std::string& value) {
  // Parsed here only to refuse a bad value early as a usage error. The options keep the accepted
  // text, not a number, and RunSlice hands that text to SetResolution, which reads it again.
  const Result<AcceptedResolution> parse = ParseResolution(value);
  if (!parse.Ok()) return BadResolution(value, parse.Why());
  options.resolution = parse.Value().text;
  return Done{};
}

// Appends instead of replacing: mirror-x taken twice stays two steps, and turn-x followed by
// mirror-y is kept in that order, which is the order StepsOf receives. A refused name leaves the
// list as it was.
Result<> TakeTransform(SliceOptions& options, const std::string& value) {
  std::optional<Transform> transform = FindTransform(value);
  if (!transform) {
    return UsageError("bad transform \"" + value +
                      "\": use mirror-x, mirror-y, mirror-z, turn-x, turn-y or turn-z");
  }
  options.transforms.push_back(*transform);
  return Done{};
}

// An empty outputFolder is how the rest of the program knows that no --output was given. Taking an
// empty value, as an unset shell variable would give, would therefore quietly send the summary to
// standard output instead of into a folder.
Result<> TakeOutputFolder(SliceOptions& options, const std::string& value) {
  if (value.empty()) return UsageError("the output folder is empty");
  options.outputFolder = value;
  return Done{};
}

// A whole number from 1 to `highest`, written as nothing else, into `target`.
Result<> TakeWholeNumber(int& target, const std::string& value, int highest, const std::string& what) {
  int number = 0;
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail with an error, as
  // does an empty value. "12x" parses as 12 but stops at the x, which the comparison of `end` with
  // the end of the text catches. A number too large for int comes back as an out-of-range error,
  // and "-3" parses but falls below 1.
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > highest) {
    return UsageError("bad " + what + " \"" + value + "\": use a whole number from 1 to " +
                      std::to_string(highest));
  }
  // Assigned only after every check has passed, so a refused value leaves the target's earlier
  // value in place.
  target = number;
  return Done{};
}

// An empty stepsFile means that no steps were asked for, both in CheckCombination and when the run
// picks its steps, so an empty value has to be refused here or the option would be ignored.
Result<> TakeStepsFile(SliceOptions& options, const std::string& value) {
  if (value.empty()) return UsageError("the steps file is empty");
  options.stepsFile = value;
  return Done{};
}

Result<> TakeViewScale(SliceOptions& options, const std::string& value) {
  return TakeWholeNumber(options.viewScale, value, kMaxViewScale, "view scale");
}

// 0 is refused like any number below 1, although SliceOptions uses 0 for every core: that setting
// is reached by leaving the option out.
Result<> TakeThreads(SliceOptions& options, const std::string& value) {
  return TakeWholeNumber(options.threads, value, kMaxThreads, "thread count");
}

Result<> TakeMinIsland(SliceOptions& options, const std::string& value) {
  return TakeWholeNumber(options.minIslandCells, value, kMaxMinIsland, "minimum island size");
}

// Adapts a Take function to the callback CommandLine expects. The options are captured by
// reference, so they must stay alive and in place until the arguments have been read; the function
// pointer is copied. Every function passed here needs the same two parameters, which is why
// TakeWholeNumber is reached through small wrappers that supply the limit and the wording.
TakeValue Into(SliceOptions& options, Result<> (*take)(SliceOptions&, const std::string&)) {
  return [&options, take](const std::string& value) { return take(options, value); };
}

// The tool's options, one line each: its names and where its value goes.
void DescribeOptions(CommandLine& line, SliceOptions& options) {
  line.Value("-r,--resolution", Into(options, TakeResolution));
  line.Value("-t,--transform", Into(options, TakeTransform));
  line.Value("--steps", Into(options, TakeStepsFile));
  line.Value("-o,--output", Into(options, TakeOutputFolder));
  line.Flag("--views", options.views);
  line.Value("--view-scale", Into(options, TakeViewScale));
  // The only flag here that clears its field: `layers` starts true, so the option has to store
  // false.
  line.Flag("--no-layers", options.layers, false);
  line.Flag("--islands", options.islands);
  line.Value("--min-island", Into(options, TakeMinIsland));
  line.Flag("-q,--quiet", options.quiet);
  line.Value("--threads", Into(options, TakeThreads));
  line.Flag("--reference", options.reference);
}

// The combinations that make no sense on their own, checked once all is read.
Result<> CheckCombination(const SliceOptions& options, int models, bool viewScaleGiven,
                          bool resolutionGiven) {
  // The checks run from top to bottom and the first that fails is the one reported, so a command
  // line with no model and a lone --views hears only about the model.
  if (models == 0) return UsageError("no model given");
  if (models > 1) return UsageError("more than one model given");
  // resolutionGiven comes from the command line because the options cannot tell: `resolution`
  // starts as "200", so -r 200 and no -r at all look the same. Transforms need no such flag, since
  // their list starts empty.
  if (!options.stepsFile.empty() && (resolutionGiven || !options.transforms.empty())) {
    return UsageError("--steps cannot go with -r or -t: the steps give the resolutions and the transforms");
  }
  if (options.views && options.outputFolder.empty()) return UsageError("--views needs --output");
  // Like the resolution, the scale has a default, 1, so an explicit --view-scale 1 can be told
  // from none only by the flag passed in.
  if (viewScaleGiven && !options.views) return UsageError("--view-scale needs --views");
  if (options.islands && options.outputFolder.empty()) return UsageError("--islands needs --output");
  // --views with --no-layers is let through, since the views can be drawn without a cut, but an
  // islands image is made from the cut layers.
  if (options.islands && !options.layers) return UsageError("--islands needs the layers: drop --no-layers");
  return Done{};
}

// A print archive is a true-size job's layers: checked once the machine is taken.
Result<> CheckArchive(const SliceOptions& options) {
  // Must run after TakeMachine, which fills options.machine; run earlier, it would refuse every
  // archive.
  if (!WritesArchive(options)) return Done{};
  // RunSlice dereferences the machine when it creates the PrintArchive, and BuildLayers
  // dereferences the frame derived from it, so an archive must not get past this point without
  // one.
  if (!options.machine)
    return UsageError("a print archive (--output FILE.zip) needs a machine: give --machine");
  if (options.views || options.islands || !options.layers) {
    return UsageError("--views, --islands and --no-layers write into a folder, not into a print archive");
  }
  return Done{};
}

// A machine asked for replaces the fit to R cells, so the two cannot meet.
Result<> TakeMachine(SliceOptions& options, const MachineOptions& machine, bool resolutionGiven) {
  // With no machine option given, options.machine stays empty, and that is what makes the build a
  // fitted one.
  if (!machine.Given()) return Done{};
  if (resolutionGiven) {
    return UsageError(
        "--resolution cannot go with a machine: a true-size build takes its cells from the machine's pixel "
        "size and layer height");
  }
  Result<MachineProfile> profile = MachineOf(machine);
  if (!profile.Ok()) return profile.Why();
  options.machine = profile.Value();
  return Done{};
}

// Starts from a fresh OptionsParse, so values already read into the caller's options are dropped
// and the result carries only defaults beside its outcome.
OptionsParse Ending(OptionsParse::Outcome outcome) {
  OptionsParse parse;
  parse.outcome = outcome;
  return parse;
}

OptionsParse Refused(const Refusal& usage) {
  OptionsParse parse = Ending(OptionsParse::Outcome::UsageError);
  parse.error = usage.english;
  return parse;
}

}  // namespace

// Used both by TakeResolution and by RunSlice when SetResolution refuses, so the two places word
// the refusal alike. The typed text is quoted as given, and the reason follows on the next line.
Refusal BadResolution(std::string_view typed, const Refusal& reason) {
  return UsageError("bad resolution \"" + std::string(typed) + "\"\n" + reason.english);
}

OptionsParse ParseOptions(const std::vector<std::string_view>& arguments) {
  OptionsParse parse;
  bool help = false;
  bool version = false;
  CommandLine line;
  MachineOptions machine;
  // The table keeps references into parse.options, so `parse` has to be the same object from here
  // until the read is over.
  DescribeOptions(line, parse.options);
  DescribeMachineOptions(line, machine, parse.options.fileUnit);
  line.Flag("-h,--help", help);
  line.Flag("--version", version);
  const CommandLineRead read = line.Read(arguments);
  // Tested before read.usage is looked at, so once the help flag is set a refusal elsewhere on the
  // line does not hide the help. The version comes second, so --help --version shows the help.
  if (help) return Ending(OptionsParse::Outcome::Help);
  if (version) return Ending(OptionsParse::Outcome::Version);
  Result<> usage = read.usage;
  if (usage.Ok())
    usage = CheckCombination(parse.options, read.operands, line.Given("--view-scale"),
                             line.Given("--resolution"));
  // Each step runs only while nothing has been refused, so the first refusal is kept and the
  // machine is not worked out for a command line that already fails.
  if (usage.Ok()) usage = TakeMachine(parse.options, machine, line.Given("--resolution"));
  if (usage.Ok()) usage = CheckArchive(parse.options);
  if (!usage.Ok()) return Refused(usage.Why());
  // CheckCombination has passed by now, so there is exactly one operand and the first is the
  // model.
  parse.options.modelPath = read.firstOperand;
  return parse;
}

// Only the name counts, not what is on disk. "out/Job.ZIP" has the extension ".ZIP", lowered to
// ".zip", and is an archive; "job.zip.old" is a folder. A name ending in a slash, such as
// "job.zip/", has no extension and is a folder too, and so is a bare ".zip", whose leading dot
// starts no extension. An empty name gives false.
bool WritesArchive(const SliceOptions& options) {
  std::string extension = std::filesystem::path(options.outputFolder).extension().string();
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for bytes of a non-ASCII name.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".zip";
}

std::string HelpText() {
  // A raw string, so line breaks and indentation are printed exactly as they stand, and a closing
  // parenthesis followed by a double quote would end it early. It is split twice to insert
  // kMaxStlBytes and kMaxMinIsland. The other limits and defaults, such as 16 for the view scale,
  // 1024 for the threads and 200 for the resolution, are typed into the text and must be changed
  // together with their constants and fields.
  return R"(Usage: stlprep-slice [options] MODEL.stl

Reads an STL model, fits it into a cubic work zone of R grid cells, applies the
given mirrors and quarter turns, and cuts it into layers one cell thick, the
same way the stlprep window does, and writes what it makes without asking.

Two ways to build:
  fitted to R cells    (the default, -r R) the model's largest extent becomes R
                       cells, every cell a cube, whatever the model's size
  at true size         (--machine FILE, or --display, --pixel and
                       --layer-height) the model keeps its size in millimetres:
                       a cell is one pixel of the machine's display and a layer
                       one layer height, each layer cut in the middle of its
                       slab, so a part H mm tall gives H / h layers; a part
                       that does not fit on the display, or needs more than
                       16384 layers, is refused before anything is written

MODEL.stl given as - is standard input: the whole stream is read first, at
most )" + std::to_string(kMaxStlBytes) +
         R"( bytes, and then read exactly as a file of those bytes would be
(a file named - is ./-).

Options:
  -r, --resolution R   the work zone's edge in grid cells, a decimal number from
                       1 to 2000 (a decimal comma is read like a point); default
                       200; not with a machine
      --machine FILE   build at true size for the machine the JSON profile FILE
                       describes (its keys are in the README); the options below
                       override its values
      --display WxH    the machine's display in pixels, each from 1 to 16384
      --pixel MM       the display's pixel size in millimetres, above 0; MMxMM
                       for X and Y apart
      --layer-height MM
                       the layer height in millimetres, above 0
      --mirror-image M how the machine mirrors the image: none, x, y or xy
      --units U        the model file's units: mm (the default) or inch
  -t, --transform OP   after the load, in the order given, each followed by a new
                       fit: mirror-x, mirror-y, mirror-z, turn-x, turn-y, turn-z
      --steps FILE     replay the steps a summary.json records (FILE is one, or
                       a list of the same form as its "steps") instead of -r and
                       -t: with the same model the files are those of the run or
                       the window's "Сохранить все слои…" that wrote it
  -o, --output DIR     write the files below into DIR (made when missing) instead
                       of printing the summary on standard output
      --views          also write the four window views (needs --output)
      --view-scale K   views at K times the window's pixel sizes, K a whole
                       number from 1 to 16 (needs --views); default 1
      --no-layers      fit, transform and draw the views only: no layers are cut
                       and "layers" in the summary is empty
      --islands        also write an islands image per layer (needs --output)
      --min-island N   count and mark as islands only those of at least N cells,
                       a whole number from 1 to )" +
         std::to_string(kMaxMinIsland) + R"(; default 1, every island
  -q, --quiet          no progress bar
      --threads N      work on N threads: the load, cutting the layers, encoding
                       their images and finding the islands, a whole number
                       from 1 to 1024; default every core
      --reference      cut and draw the layers with the reference procedures, one
                       after the other, to check the fast build against: the
                       files are the same, only slower to come
  -h, --help           this text
      --version        the program's name and version

Without --output the summary JSON goes to standard output and no file is
written. With --output DIR, nothing goes to standard output and DIR receives:
  layer-0001.png ...   one 8-bit greyscale image per layer from layer 1 (the
                       number has at least four digits), MaxX + 1 wide and
                       MaxY + 1 high: pixel (x, y) is 255 where cell (x, y) of the
                       layer is filled after the cleanup, 0 elsewhere; image row
                       y is grid row y
  islands-0001.png ... with --islands: one 8-bit greyscale image per layer, the
                       size of the layer images: 255 where a cell belongs to an
                       island (a 4-connected region of filled cells of layer
                       z >= 2 none of which is filled in layer z - 1, of at
                       least --min-island cells), 128 at the other filled
                       cells, 0 elsewhere
  top.png, layer.png, wireframe.png, stack.png
                       with --views: the top view, the layer view, the wireframe
                       and the stacked layers, as the window shows them after the
                       same load, transforms and build
  summary.json         written last: {"header", "facets", "resolution", "span"
                       (null for an empty model), "extents" {"MaxX", "MaxY",
                       "MaxZ"}, "transforms" (the names of the mirrors and
                       turns in order), "steps", "layers" (filled cells of each
                       layer from 1), "islands" (islands of each layer of at
                       least --min-island cells), "unsupported" (filled cells
                       of each layer over an empty cell of the layer below,
                       whatever --min-island says; layer 1 stands on the
                       platform and has none)}
                       "span" is the largest extent the last fit found, in the
                       units of the table it scaled: file units when the last
                       fit was the one after the load, else grid cells of the
                       fit before it (about that fit's R), since every fit after
                       a mirror or turn starts from the fitted table.
                       "steps" lists what made the table, in order, each as
                       {"step": NAME, "resolution": R}: "fit" with the R it
                       fitted to, each mirror or turn with the R in force when
                       it was made (turn-x depends on it), and "resolution" for
                       an R set in the window without a refit; -r R -t OP gives
                       fit R, OP R, fit R. --steps replays such a list.

With a machine (--machine), every layer image is instead the machine's whole
display: display width x height pixels, the part at its place on the display
and mirrored as the machine needs, the pixel size recorded in the file (pHYs).
  -o JOB.zip           writes one print archive instead of a folder, for a resin
                       machine's host: config.ini, prusaslicer.ini (the
                       display), the layer images JOB00000.png, JOB00001.png ...
                       (layer 1 is number 0), thumbnail/thumbnail400x400.png and
                       thumbnail/thumbnail800x480.png (the stacked layers) and
                       summary.json, which then also holds "machine" (the
                       profile), "size" (the part's X, Y and Z in mm) and
                       "areas" (mm² filled in each layer)

DIR changes only when the run has written every file: they are written into a
hidden folder in DIR and then moved in together, and the files of the names
above that an earlier run left in DIR go; files of other names stay as they
are. When moving in fails halfway, every file moved is put back and DIR is as
it was.

Progress: when standard error is a terminal and -q is not given, a bar with the
layer count and the rate in layers per second goes there.

Interrupting (SIGINT, SIGTERM, or SIGHUP from a closed terminal) stops after the
current layer or file: what was written so far is removed, DIR is left as it
was (an earlier run's files in it untouched), and the exit status is 130
(SIGINT), 143 (SIGTERM) or 129 (SIGHUP). Started with SIGHUP ignored (nohup), the run goes on when its
terminal closes.

Exit status:
  0  success
  1  the reader refused the model or the steps file, or at true size the
     part does not fit on the machine (the message goes to standard error
     and nothing is written), or an output file could not be written
  2  usage error: unknown option, missing value, bad resolution, transform,
     view scale, thread count or minimum island size, no model or more
     than one, --views or --islands without --output, --view-scale without
     --views, --islands with --no-layers, --steps with -r or -t; a bad
     machine profile or machine option, a machine without its display, pixel
     or layer height, -r with a machine
)";
}

// The pieces are joined as adjacent literals at compile time, so STLPREP_VERSION has to be defined
// as a quoted string, not as a bare number.
std::string VersionText() { return "stlprep-slice " STLPREP_VERSION "\n"; }

}  // namespace stlprep
