// Command-line parsing for stlprep-slice: long options with "--name value" or
// "--name=value", short ones with "-x value" or "-xvalue", "--" ends options.
#include "cli/SliceOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "model/Resolution.h"

namespace stlprep {
namespace {

struct TransformName {
  std::string_view name;
  Transform transform;
};

constexpr std::array<TransformName, 6> kTransformNames{{
    {"mirror-x", Transform::MirrorX},
    {"mirror-y", Transform::MirrorY},
    {"mirror-z", Transform::MirrorZ},
    {"turn-x", Transform::TurnX},
    {"turn-y", Transform::TurnY},
    {"turn-z", Transform::TurnZ},
}};

enum class OptionKind { Resolution, Transform, Output, Views, ViewScale, NoLayers, Islands, Quiet, Help };

struct OptionName {
  char shortName;  // 0 when the option has only a long name
  std::string_view longName;
  OptionKind kind;
  bool takesValue;
};

constexpr std::array<OptionName, 9> kOptionNames{{
    {'r', "resolution", OptionKind::Resolution, true},
    {'t', "transform", OptionKind::Transform, true},
    {'o', "output", OptionKind::Output, true},
    {0, "views", OptionKind::Views, false},
    {0, "view-scale", OptionKind::ViewScale, true},
    {0, "no-layers", OptionKind::NoLayers, false},
    {0, "islands", OptionKind::Islands, false},
    {'q', "quiet", OptionKind::Quiet, false},
    {'h', "help", OptionKind::Help, false},
}};

const OptionName* FindOption(std::string_view argument) {
  for (const OptionName& option : kOptionNames) {
    if (argument.starts_with("--") && argument.substr(2) == option.longName) return &option;
    if (argument.size() == 2 && argument[0] == '-' && argument[1] == option.shortName) return &option;
  }
  return nullptr;
}

std::optional<Transform> FindTransform(std::string_view name) {
  for (const TransformName& entry : kTransformNames) {
    if (entry.name == name) return entry.transform;
  }
  return std::nullopt;
}

std::optional<int> ViewScale(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxViewScale) {
    return std::nullopt;
  }
  return value;
}

// Takes the option's value into the options; the usage error, or empty.
std::string ApplyValue(SliceOptions& options, OptionKind kind, std::string_view value) {
  switch (kind) {
    case OptionKind::Resolution: {
      ResolutionParse parse = ParseResolution(value);
      if (!parse.value) return "bad resolution \"" + std::string(value) + "\": " + parse.message;
      options.resolution = parse.text;
      return {};
    }
    case OptionKind::Transform: {
      std::optional<Transform> transform = FindTransform(value);
      if (!transform) {
        return "bad transform \"" + std::string(value) +
               "\": use mirror-x, mirror-y, mirror-z, turn-x, turn-y or turn-z";
      }
      options.transforms.push_back(*transform);
      return {};
    }
    case OptionKind::Output:
      if (value.empty()) return "the output folder is empty";
      options.outputFolder = value;
      return {};
    case OptionKind::ViewScale: {
      std::optional<int> scale = ViewScale(value);
      if (!scale) {
        return "bad view scale \"" + std::string(value) + "\": use a whole number from 1 to " +
               std::to_string(kMaxViewScale);
      }
      options.viewScale = *scale;
      return {};
    }
    default:
      return {};
  }
}

void ApplyFlag(SliceOptions& options, OptionKind kind) {
  if (kind == OptionKind::Views) options.views = true;
  if (kind == OptionKind::NoLayers) options.layers = false;
  if (kind == OptionKind::Islands) options.islands = true;
  if (kind == OptionKind::Quiet) options.quiet = true;
}

// The combinations that make no sense on their own, checked once all is read.
std::string CheckCombination(const SliceOptions& options, int models, bool viewScaleGiven) {
  if (models == 0) return "no model given";
  if (models > 1) return "more than one model given";
  if (options.views && options.outputFolder.empty()) return "--views needs --output";
  if (viewScaleGiven && !options.views) return "--view-scale needs --views";
  if (options.islands && options.outputFolder.empty()) return "--islands needs --output";
  if (options.islands && !options.layers) return "--islands needs the layers: drop --no-layers";
  return {};
}

OptionsParse UsageError(std::string error) {
  OptionsParse parse;
  parse.outcome = OptionsParse::Outcome::UsageError;
  parse.error = std::move(error);
  return parse;
}

bool AsksForHelp(const std::vector<std::string_view>& arguments) {
  auto end = std::find(arguments.begin(), arguments.end(), "--");
  return std::any_of(arguments.begin(), end,
                     [](std::string_view argument) { return argument == "-h" || argument == "--help"; });
}

// Splits "--name=value" and "-xvalue" into the option and its attached value.
std::pair<std::string_view, std::optional<std::string_view>> SplitAttached(std::string_view argument) {
  if (argument.starts_with("--")) {
    std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }
  if (argument.size() > 2) return {argument.substr(0, 2), argument.substr(2)};
  return {argument, std::nullopt};
}

}  // namespace

OptionsParse ParseOptions(const std::vector<std::string_view>& arguments) {
  if (AsksForHelp(arguments)) {
    OptionsParse help;
    help.outcome = OptionsParse::Outcome::Help;
    return help;
  }
  OptionsParse parse;
  int models = 0;
  bool viewScaleGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parse.options.modelPath = argument;
      ++models;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    auto [name, attached] = SplitAttached(argument);
    const OptionName* option = FindOption(name);
    if (option == nullptr) return UsageError("unknown option " + std::string(argument));
    if (!option->takesValue) {
      if (attached) return UsageError("option " + std::string(name) + " takes no value");
      ApplyFlag(parse.options, option->kind);
      continue;
    }
    if (!attached) {
      if (i + 1 == arguments.size()) return UsageError("option " + std::string(name) + " needs a value");
      attached = arguments[++i];
    }
    if (std::string error = ApplyValue(parse.options, option->kind, *attached); !error.empty()) {
      return UsageError(error);
    }
    viewScaleGiven = viewScaleGiven || option->kind == OptionKind::ViewScale;
  }
  if (std::string error = CheckCombination(parse.options, models, viewScaleGiven); !error.empty()) {
    return UsageError(error);
  }
  return parse;
}

std::string HelpText() {
  return R"(Usage: stlprep-slice [options] MODEL.stl

Reads an STL model, fits it into a cubic work zone of R grid cells, applies the
given mirrors and quarter turns, and cuts it into layers one cell thick, the
same way the stlprep window does. The window writes no files; this tool does.

Options:
  -r, --resolution R   the work zone's edge in grid cells, a decimal number from
                       1 to 2000 (a decimal comma is read like a point); default 200
  -t, --transform OP   after the load, in the order given, each followed by a new
                       fit: mirror-x, mirror-y, mirror-z, turn-x, turn-y, turn-z
  -o, --output DIR     write the files below into DIR (made when missing) instead
                       of printing the summary on standard output
      --views          also write the four window views (needs --output)
      --view-scale K   views at K times the window's pixel sizes, K a whole
                       number from 1 to 16 (needs --views); default 1
      --no-layers      fit, transform and draw the views only: no layers are cut
                       and "layers" in the summary is empty
      --islands        also write an islands image per layer (needs --output)
  -q, --quiet          no progress bar
  -h, --help           this text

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
                       z >= 2 none of which is filled in layer z - 1), 128 at
                       the other filled cells, 0 elsewhere
  top.png, layer.png, wireframe.png, stack.png
                       with --views: the top view, the layer view, the wireframe
                       and the stacked layers, as the window shows them after the
                       same load, transforms and build
  summary.json         written last: {"header", "facets", "resolution", "span"
                       (null for an empty model), "extents" {"MaxX", "MaxY",
                       "MaxZ"}, "transforms" (the -t names in order), "layers"
                       (filled cells of each layer from 1), "islands" (islands
                       of each layer), "unsupported" (filled cells of each
                       layer over an empty cell of the layer below; layer 1
                       stands on the platform and has none)}

Every file appears whole or not at all: it is written under a hidden temporary
name in DIR and renamed when complete. Files of an earlier run in DIR that this
run does not write are left as they are.

Progress: when standard error is a terminal and -q is not given, a bar with the
layer count and the rate in layers per second goes there.

Interrupting (SIGINT, SIGTERM) stops after the current layer or file: the files
written so far stay, each of them whole, no temporary is left, nothing more is
written (summary.json only comes from a run that finished), and the exit status
is 130 (SIGINT) or 143 (SIGTERM).

Exit status:
  0  success
  1  the reader refused the model (its message goes to standard error and
     nothing is written), or an output file could not be written
  2  usage error: unknown option, missing value, bad resolution, transform or
     view scale, no model or more than one, --views or --islands without
     --output, --view-scale without --views, --islands with --no-layers
)";
}

}  // namespace stlprep
