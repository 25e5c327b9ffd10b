// The options of stlprep-slice that choose the true-size build: a machine
// profile file and the values that override it, and the file's units.
#pragma once

#include <optional>
#include <string>

#include "model/MachineProfile.h"
#include "model/Result.h"

namespace stlprep {

class CommandLine;

// The machine options as given, before they are put together.
struct MachineOptions {
  std::string profilePath;  // --machine; empty when not given
  std::optional<int> displayWidth, displayHeight;
  std::optional<double> pixelX, pixelY;
  std::optional<double> layerHeight;
  std::optional<ImageMirror> mirror;

  // Whether any option asked for a machine.
  bool Given() const;
};

// Adds --machine, --display, --pixel, --layer-height, --mirror-image and
// --units to the line; each value is checked as it is taken, --units into
// fileUnit (millimetres a file unit stands for).
void DescribeMachineOptions(CommandLine& line, MachineOptions& machine, double& fileUnit);

// The machine the options describe: the profile file's, each option given
// replacing its value; without a file, --display, --pixel and --layer-height
// are all needed. A refusal is a usage error; one of the profile file's own
// is said in both languages, as the window reads the same file.
Result<MachineProfile> MachineOf(const MachineOptions& machine);

}  // namespace stlprep
