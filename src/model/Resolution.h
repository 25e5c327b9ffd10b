// The resolution: the edge of the cubic work zone in grid cells, typed by the
// user as text and kept as text in the workspace, as are the sizes of a
// true-size fit.
#pragma once

#include <string>
#include <string_view>

#include "model/Result.h"

namespace stlprep {

class Workspace;

constexpr double kMinResolution = 1;
constexpr double kMaxResolution = 2000;

// A resolution text that was accepted.
struct AcceptedResolution {
  double value = 0;
  std::string text;  // in canonical form ("150.5")
};

// Accepts a decimal number from 1 to 2000: fractions allowed, surrounding
// blanks ignored, a decimal comma read like a point. Never locale-dependent.
// A refusal says which rule the text breaks: empty, not a number, negative,
// zero, below 1 or above 2000.
Result<AcceptedResolution> ParseResolution(std::string_view typed);

// Sets ResX, ResY and ResZ to the accepted text. On a refusal nothing changes
// and the refusal says why.
Result<AcceptedResolution> SetResolution(Workspace& ws, std::string_view typed);

// The number a stored work-zone size stands for (double precision). The sizes
// hold texts SetResolution accepted or that a true-size fit wrote
// (ResolutionText), any decimal number above 0; any other text counts as 200,
// the initial resolution.
double ResolutionValue(const std::string& text);

// The shortest decimal text that ResolutionValue reads back as exactly value
// (a number above 0, without exponent).
std::string ResolutionText(double value);

}  // namespace stlprep
