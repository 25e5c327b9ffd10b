// The model preview: top view, axonometric wireframe in its bounding-box
// frame, and the two layer surfaces made ready for a build.
#pragma once

namespace stlprep {

class Workspace;
struct Pictures;

void Show3D(const Workspace& ws, const Pictures& pictures);

// The pictures' rectangles for a resolution just set, before a model is fitted
// to it: the top view and the layer view over the zone's cells, the wireframe
// and the pile over twice as many, the pile's y growing upward. Nothing is
// drawn or cleared.
void ScaleToResolution(const Workspace& ws, const Pictures& pictures);

}  // namespace stlprep
