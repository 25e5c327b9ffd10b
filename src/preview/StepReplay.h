// The steps since a load done on the workspace and the four pictures as the
// window's buttons do them, all at once from the table as read (undo, and the
// tool's --steps).
#pragma once

#include "model/ModelSteps.h"

namespace stlprep {

class Workspace;
struct Pictures;

// The steps up to the last fit, in order, on a table as read (not fitted):
// the table and extents of the same steps done one by one by hand, bit for
// bit. A step's resolution is set when it is not the one in force, as "ОК"
// would have set it. The steps pass CheckSteps.
void ReplayTable(Workspace& ws, const ModelSteps& steps);

// The resolutions set after the last fit, each as "ОК" sets it: the sizes,
// and the pictures' rectangles. For a workspace ReplayTable left, whose
// pictures hold the last fit's preview.
void SetResolutionsSinceLastFit(Workspace& ws, const Pictures& pictures, const ModelSteps& steps);

// All of it: ReplayTable, the last fit's preview (each preview clears every
// picture first, so the earlier ones leave nothing), then the resolutions
// set since.
void ReplaySteps(Workspace& ws, const Pictures& pictures, const ModelSteps& steps);

}  // namespace stlprep
