// The reference cutter, one layer at a time in CrossGrid and FillGrid.
#include "slicing/ReferenceLayers.h"

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/GridBounds.h"
#include "slicing/LayerFill.h"
#include "slicing/LayerSink.h"
#include "slicing/Layerize.h"

namespace stlprep {

void BuildLayerReference(Workspace& ws, int layerZ) {
  // Layerize takes its plane from ws.LayerZ, so the height is set before it runs.
  ws.LayerZ = layerZ;
  Layerize(ws);
  FillLayer(ws);
  CleanLayer(ws);
}

int CutReferenceLayers(Workspace& ws, int lastLayer, LayerSinks& sinks) {
  ws.SizeGrids(BuildGridCells(ws.MaxX), BuildGridCells(ws.MaxY));
  const bool copyCells = sinks.ReadsCells();
  BitLayer layer;
  for (int layerZ = 1; layerZ <= lastLayer; ++layerZ) {
    BuildLayerReference(ws, layerZ);
    if (copyCells) {
      CopyFillGridTo(ws, layer);
    } else {
      // No sink reads the cells, so the copy is spared; the empty layer still carries its layerZ.
      layer.Reset(layerZ, 0, 0);
    }
    sinks.LayerCut(layer, 0);
    // The layer at which the sinks stop the build counts as handed on: a stop at layer 3 of 10
    // returns 3.
    if (!sinks.LayerInOrder(layer, 0)) return layerZ;
  }
  return lastLayer;
}

}  // namespace stlprep
