// Fitting the model into the work zone: uniform scale, lowest corner to the
// origin, whole-number extents in grid cells.
#pragma once

namespace stlprep {

class Workspace;

void FitZone(Workspace& ws);

}  // namespace stlprep
