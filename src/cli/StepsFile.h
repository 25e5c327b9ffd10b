// The tool's --steps FILE: a summary.json or a list of steps of the same
// form, read whole and checked before anything is loaded.
#pragma once

#include <string>

#include "model/ModelSteps.h"
#include "model/Result.h"

namespace stlprep {

// The steps in the file at `path`; refused, naming the file, when it cannot
// be read, is larger than a summary can be, or holds no steps to replay.
Result<ModelSteps> ReadStepsFile(const std::string& path);

}  // namespace stlprep
