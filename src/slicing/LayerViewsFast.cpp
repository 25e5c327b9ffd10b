// The layer views from bit rows: the layer handed to each surface as one
// grid of points, in the order the cells would be drawn.
#include "slicing/LayerViewsFast.h"

#include "model/Workspace.h"
#include "preview/Axonometric.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerViews.h"

namespace stlprep {

bool HasCells(const BitLayer& layer) { return layer.Columns() > 0 && layer.Rows() > 0; }

PointGrid LayerViewGridOf(const BitLayer& layer) {
  return {layer.Row(0), layer.WordsPerRow(), layer.Columns(), layer.Rows(), {0, 0}, {1, 0},
          {0, 1},       kLayerCellColour,    kLayerCellColour};
}

// Cell (0, 0) on the pile, and a step of a column (-1, -1/2) and of a row
// (1, -1/2) from it, exactly, since the places are whole numbers and halves.
// Twin of PutOnPile in LayerViews.cpp.
PointGrid PileGridOf(const Workspace& ws, const BitLayer& layer) {
  const SurfacePoint corner = Axonometric(ws, 0.0, 0.0, static_cast<double>(layer.LayerZ()));
  return {layer.Row(0),
          layer.WordsPerRow(),
          layer.Columns(),
          layer.Rows(),
          {static_cast<float>(corner.x), static_cast<float>(corner.y)},
          {-1, -0.5F},
          {1, -0.5F},
          kPileCellColour,
          kRunEndColour};
}

namespace {

void ClearAndDrawLayerView(const BitLayer& layer, DrawingSurface& picture2) {
  picture2.Cls();
  if (HasCells(layer)) picture2.LayerViewGrid(LayerViewGridOf(layer));
}

}  // namespace

void DrawLayerViewFast(const BitLayer& layer, DrawingSurface& picture2) {
  ClearAndDrawLayerView(layer, picture2);
  picture2.Refresh();
}

void DrawPileFast(const Workspace& ws, const BitLayer& layer, DrawingSurface& picture4) {
  if (HasCells(layer)) picture4.PileGrid(PileGridOf(ws, layer));
}

// The pile is drawn right after the layer view, while the layer's rows are
// still in the cache from the one read before, and before the refresh: a
// window repainting on it shows both views of the layer.
void DrawLayerViewsFast(const Workspace& ws, const BitLayer& layer, const Pictures& pictures) {
  ClearAndDrawLayerView(layer, pictures.Picture2);
  DrawPileFast(ws, layer, pictures.Picture4);
  pictures.Picture2.Refresh();
}

}  // namespace stlprep
