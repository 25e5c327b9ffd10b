// Reading back the steps since the load that a summary's "steps" records, a
// list of {"step": NAME, "resolution": R}, for the tool to replay.
#pragma once

#include <string_view>

#include "model/ModelSteps.h"
#include "model/Result.h"

namespace stlprep {

// The steps of a JSON text: a list as the summary writes it, or an object
// whose "steps" is one (a summary.json). Refused when it is neither, when a
// step is unknown or its resolution not accepted, or when the steps fail
// CheckSteps.
Result<ModelSteps> ReadSteps(std::string_view text);

}  // namespace stlprep
