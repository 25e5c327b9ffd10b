// The model preview: top view, axonometric wireframe in its bounding-box
// frame, and the two layer surfaces made ready for a build.
#pragma once

namespace stlprep {

class Workspace;
struct Pictures;

void Show3D(const Workspace& ws, const Pictures& pictures);

}  // namespace stlprep
