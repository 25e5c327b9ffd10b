// Fitting the model into the work zone: lowest corner to the origin,
// whole-number extents in grid cells; scaled uniformly to R cells, or at a
// machine's true size (Workspace::Machine) with cells of its pixel and layer.
#pragma once

namespace stlprep {

class Workspace;

void FitZone(Workspace& ws);

}  // namespace stlprep
