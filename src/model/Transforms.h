// Mirrors along an axis and quarter turns about an axis, rewriting the facet
// table in place. Each is followed by FitZone, which the caller runs.
#pragma once

#include <array>
#include <string_view>

namespace stlprep {

class Workspace;

enum class Transform { MirrorX, MirrorY, MirrorZ, TurnX, TurnY, TurnZ };

inline constexpr std::array<Transform, 6> kAllTransforms = {Transform::MirrorX, Transform::MirrorY,
                                                            Transform::MirrorZ, Transform::TurnX,
                                                            Transform::TurnY,   Transform::TurnZ};

void ApplyTransform(Workspace& ws, Transform transform);

// "mirror-x" ... "turn-z": how the tool's options and the summaries name it.
std::string_view TransformOptionName(Transform transform);

}  // namespace stlprep
