// The steps since a load done on the workspace and the four pictures as the
// window's buttons do them, one at a time or all at once from the table as
// read (undo, and the tool's --steps).
#pragma once

#include "model/ModelSteps.h"

namespace stlprep {

class Workspace;
struct Pictures;

// All the steps, in order, on a table as read (not fitted): the same table,
// extents and pictures as the same steps done one by one by hand. The steps
// pass CheckSteps. The preview is drawn once, at the last fit, since each
// preview clears every picture first.
void ReplaySteps(Workspace& ws, const Pictures& pictures, const ModelSteps& steps);

}  // namespace stlprep
