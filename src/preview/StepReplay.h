// The steps since a load done on the workspace and the four pictures as the
// window's buttons do them, all at once from the table as read (undo, and the
// tool's --steps).
#pragma once

#include "model/ModelSteps.h"

namespace stlprep {

class Workspace;
struct Pictures;

// The table, extents and resolution that the steps give, in order, from a
// table as read (not fitted); bit for bit those of the same steps done one by
// one by hand. The steps pass CheckSteps.
void ReplayTable(Workspace& ws, const ModelSteps& steps);

// The pictures as the same steps by hand leave them, for a table ReplayTable
// made: the last fit's preview (each preview clears every picture first, so
// the earlier ones leave nothing), then the rectangles of a resolution set
// after it.
void ShowReplayed(Workspace& ws, const Pictures& pictures, const ModelSteps& steps);

// Only the rectangles set since the last fit, on pictures that already hold
// its preview.
void ScaleSinceLastFit(const Workspace& ws, const Pictures& pictures, const ModelSteps& steps);

// ReplayTable, then ShowReplayed.
void ReplaySteps(Workspace& ws, const Pictures& pictures, const ModelSteps& steps);

}  // namespace stlprep
