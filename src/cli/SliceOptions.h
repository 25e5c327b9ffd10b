// The command line of stlprep-slice: what it accepts, what it refuses as a
// usage error, and the help text that describes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Transforms.h"

namespace stlprep {

// Exit statuses of the tool; an interrupted run exits with 128 + the signal.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the reader refused the file, or an output could not be written
constexpr int kExitUsage = 2;

constexpr int kMaxViewScale = 16;

struct SliceOptions {
  std::string modelPath;
  std::string resolution = "200";     // a text ParseResolution accepts
  std::vector<Transform> transforms;  // in the order given
  std::string outputFolder;           // empty: the summary goes to standard output
  bool views = false;
  int viewScale = 1;     // times the window's pixel sizes
  bool layers = true;    // false: fit, transforms and views only
  bool islands = false;  // an islands image beside each layer image
  bool quiet = false;
};

struct OptionsParse {
  enum class Outcome { Run, Help, UsageError };
  Outcome outcome = Outcome::Run;
  SliceOptions options;
  std::string error;  // the usage error, when outcome is UsageError
};

// The arguments after the program name. --help anywhere before "--" wins
// over everything else.
OptionsParse ParseOptions(const std::vector<std::string_view>& arguments);

std::string HelpText();

}  // namespace stlprep
