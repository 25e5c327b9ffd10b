// The machine options of stlprep-slice: their values read strictly (whole
// pixels, positive millimetres, a known mirror and unit), then laid over the
// profile file when one is given.
#include "cli/MachineOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/CommandLine.h"

namespace stlprep {
namespace {

constexpr double kMillimetresPerInch = 25.4;

// A number written whole as digits with at most one point, nothing else.
std::optional<double> PlainNumber(std::string_view text) {
  // from_chars accepts a leading minus by itself, so signs are turned away before it runs; "-0" is
  // refused here too.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  double value = 0;
  // The fixed format stops at an exponent: "1e3" is read as 1 with "e3" left over, and the end
  // check then refuses it. The isfinite check is for "inf" and "nan", which from_chars does parse.
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> Millimetres(std::string_view text) {
  std::optional<double> value = PlainNumber(text);
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

// The whole text must be an integer from 1 to kMaxDisplayPixels. "3840.5" fails because ".5" is
// left unread, and a number too large for int comes back as an error instead of wrapping.
std::optional<int> DisplayPixels(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxDisplayPixels) {
    return std::nullopt;
  }
  return value;
}

// "AxB" split at its one 'x'; nothing when there is none.
std::optional<std::pair<std::string_view, std::string_view>> SplitAtX(std::string_view text) {
  // The split is at the first 'x'. "1x2x3" gives "1" and "2x3", and the number parsers then refuse
  // the second part. Both views point into the caller's text and must not outlive it.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, x), text.substr(x + 1)};
}

Result<> TakeDisplay(MachineOptions& machine, const std::string& value) {
  const auto parts = SplitAtX(value);
  // A missing 'x' leaves both sides empty, so it ends in the same refusal as a bad number. The
  // fields are written only when both sides are good, which keeps width and height set together or
  // not at all.
  std::optional<int> width = parts ? DisplayPixels(parts->first) : std::nullopt;
  std::optional<int> height = parts ? DisplayPixels(parts->second) : std::nullopt;
  if (!width || !height) {
    return UsageError("bad display \"" + value +
                      "\": use WIDTHxHEIGHT, each a whole number of pixels from 1 to " +
                      std::to_string(kMaxDisplayPixels));
  }
  machine.displayWidth = width;
  machine.displayHeight = height;
  return Done{};
}

Result<> TakePixel(MachineOptions& machine, const std::string& value) {
  const auto parts = SplitAtX(value);
  // One number serves both axes: "0.035" gives 0.035 by 0.035, while "0.035x0.05" gives each its
  // own. "0.035x" is refused, since its second part is empty.
  std::optional<double> x = Millimetres(parts ? parts->first : value);
  std::optional<double> y = parts ? Millimetres(parts->second) : x;
  if (!x || !y) {
    return UsageError("bad pixel size \"" + value +
                      "\": use a number of millimetres above 0, or XxY for two");
  }
  machine.pixelX = x;
  machine.pixelY = y;
  return Done{};
}

Result<> TakeLayerHeight(MachineOptions& machine, const std::string& value) {
  std::optional<double> height = Millimetres(value);
  if (!height) return UsageError("bad layer height \"" + value + "\": use a number of millimetres above 0");
  machine.layerHeight = height;
  return Done{};
}

Result<> TakeMirror(MachineOptions& machine, const std::string& value) {
  std::optional<ImageMirror> mirror = ImageMirrorFromName(value);
  if (!mirror) return UsageError("bad image mirror \"" + value + "\": use none, x, y or xy");
  machine.mirror = mirror;
  return Done{};
}

// The unit is stored as a factor, 1 for mm and 25.4 for inch; a refused value leaves fileUnit as
// it was.
Result<> TakeUnits(double& fileUnit, const std::string& value) {
  if (value == "mm") {
    fileUnit = 1;
  } else if (value == "inch") {
    fileUnit = kMillimetresPerInch;
  } else {
    return UsageError("bad units \"" + value + "\": use mm or inch");
  }
  return Done{};
}

Refusal Missing(const char* option) {
  return UsageError(
      std::string("a machine needs --display, --pixel and --layer-height, or --machine FILE: ") + option +
      " is missing");
}

}  // namespace

// Height and pixelY need no test, because they are set only along with displayWidth and pixelX.
// The mirror counts once it holds a value, whichever one was named. --units does not count: it
// goes to fileUnit, outside this struct.
bool MachineOptions::Given() const {
  return !profilePath.empty() || displayWidth || pixelX || layerHeight || mirror;
}

// The callbacks keep references to machine and fileUnit, so both must live until the line has been
// read. An option given twice is taken twice, and the later good value replaces the earlier.
void DescribeMachineOptions(CommandLine& line, MachineOptions& machine, double& fileUnit) {
  line.Value("--machine", [&machine](const std::string& value) -> Result<> {
    // An empty profilePath means that no profile was given, so an empty value must be refused here
    // or the option would be silently ignored.
    if (value.empty()) return UsageError("the machine profile's path is empty");
    machine.profilePath = value;
    return Done{};
  });
  line.Value("--display", [&machine](const std::string& value) { return TakeDisplay(machine, value); });
  line.Value("--pixel", [&machine](const std::string& value) { return TakePixel(machine, value); });
  line.Value("--layer-height",
             [&machine](const std::string& value) { return TakeLayerHeight(machine, value); });
  line.Value("--mirror-image", [&machine](const std::string& value) { return TakeMirror(machine, value); });
  line.Value("--units", [&fileUnit](const std::string& value) { return TakeUnits(fileUnit, value); });
}

// The profile is the base and the options are laid over it, wherever they stood on the command
// line. With a 3840 x 2400 profile and --layer-height 0.03, the display stays the profile's and
// only the layer height changes.
Result<MachineProfile> MachineOf(const MachineOptions& machine) {
  MachineProfile profile;
  if (!machine.profilePath.empty()) {
    Result<MachineProfile> read = ReadMachineProfile(machine.profilePath);
    if (!read.Ok()) return read;
    profile = read.Value();
  } else if (!machine.displayWidth) {
    // The checks stop at the first gap, so with only --pixel given the refusal names --display.
    return Missing("--display");
  } else if (!machine.pixelX) {
    return Missing("--pixel");
  } else if (!machine.layerHeight) {
    return Missing("--layer-height");
  }
  // Without a profile file, the checks above ensure that display, pixel and layer height are all
  // replaced here. The mirror is optional and otherwise keeps the value MachineProfile starts
  // with.
  if (machine.displayWidth) profile.displayWidth = *machine.displayWidth;
  if (machine.displayHeight) profile.displayHeight = *machine.displayHeight;
  if (machine.pixelX) profile.pixelX = *machine.pixelX;
  if (machine.pixelY) profile.pixelY = *machine.pixelY;
  if (machine.layerHeight) profile.layerHeight = *machine.layerHeight;
  if (machine.mirror) profile.mirror = *machine.mirror;
  return profile;
}

}  // namespace stlprep
