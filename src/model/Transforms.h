// Mirrors along an axis and quarter turns about an axis, rewriting the facet
// table in place. Each is followed by FitZone, which the caller runs.
#pragma once

namespace stlprep {

class Workspace;

enum class Transform { MirrorX, MirrorY, MirrorZ, TurnX, TurnY, TurnZ };

void ApplyTransform(Workspace& ws, Transform transform);

}  // namespace stlprep
