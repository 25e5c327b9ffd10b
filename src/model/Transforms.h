// Mirrors along an axis and quarter turns about an axis, rewriting the facet
// table in place. Each is followed by FitZone, which the caller runs.
#pragma once

#include <string_view>

namespace stlprep {

class Workspace;

enum class Transform { MirrorX, MirrorY, MirrorZ, TurnX, TurnY, TurnZ };

void ApplyTransform(Workspace& ws, Transform transform);

// "mirror-x" ... "turn-z": how the tool's options and the summaries name it.
std::string_view TransformOptionName(Transform transform);

}  // namespace stlprep
