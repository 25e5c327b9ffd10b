// The reference cutter: each layer cut, filled and cleaned by the reference
// procedures in the workspace's grids, one after the other.
#pragma once

namespace stlprep {

class LayerSinks;
class Workspace;

// Layerize, FillLayer and CleanLayer of layer layerZ, with ws.LayerZ set to
// it: the layer's cells are left in FillGrid. What every fast cut is held to,
// for the build and for tests and benchmarks that compare a faster path.
void BuildLayerReference(Workspace& ws, int layerZ);

// Builds layers 1..lastLayer with BuildLayerReference and hands each to the
// sinks while FillGrid still holds it: LayerCut, then LayerInOrder, in space
// 0. Returns the last layer handed on in order, 0 when none.
int CutReferenceLayers(Workspace& ws, int lastLayer, LayerSinks& sinks);

}  // namespace stlprep
