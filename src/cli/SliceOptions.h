// The command line of stlprep-slice: what it accepts, what it refuses as a
// usage error, and the help text that describes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MachineProfile.h"
#include "model/Result.h"
#include "model/Transforms.h"

namespace stlprep {

// Exit statuses of the tool; an interrupted run exits with 128 + the signal.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the reader refused the file, or an output could not be written
constexpr int kExitUsage = 2;

constexpr int kMaxViewScale = 16;
constexpr int kMaxThreads = 1024;
constexpr int kMaxMinIsland = kMaxDisplayPixels * kMaxDisplayPixels;  // the cells of the largest layer

struct SliceOptions {
  std::string modelPath;
  std::string resolution = "200";     // a text ParseResolution accepts
  std::vector<Transform> transforms;  // in the order given
  std::string stepsFile;              // --steps: replay these instead of -r and -t
  std::string outputFolder;           // empty: the summary goes to standard output
  bool views = false;
  int viewScale = 1;       // times the window's pixel sizes
  bool layers = true;      // false: fit, transforms and views only
  bool islands = false;    // an islands image beside each layer image
  int minIslandCells = 1;  // smaller islands are neither counted nor shown as islands
  bool quiet = false;
  int threads = 0;         // the fast build's threads; 0: every core
  bool reference = false;  // cut and draw with the reference procedures
  // The machine of a true-size build (--machine and the options that
  // override it); none: the model is fitted to `resolution` cells.
  std::optional<MachineProfile> machine;
  double fileUnit = 1;  // millimetres a unit of the file stands for (--units)
};

// Whether --output names a print archive (FILE.zip, any case) rather than a folder.
bool WritesArchive(const SliceOptions& options);

struct OptionsParse {
  enum class Outcome { Run, Help, Version, UsageError };
  Outcome outcome = Outcome::Run;
  SliceOptions options;
  std::string error;  // the usage refusal's English, which the tool prints, when outcome is UsageError
};

// The arguments after the program name. --help given as an option (not as
// the value of one, not after "--") wins over everything else, --version
// over all but --help.
OptionsParse ParseOptions(const std::vector<std::string_view>& arguments);

// The usage refusal of a resolution: the usage line, then on a line of its
// own the reason ParseResolution gave, both in English.
Refusal BadResolution(std::string_view typed, const Refusal& reason);

std::string HelpText();

// "stlprep-slice" and the project's version, ending with a newline.
std::string VersionText();

}  // namespace stlprep
