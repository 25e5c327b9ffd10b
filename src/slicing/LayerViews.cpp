// The layer views: each filled cell as a point on the layer's top view and on
// the axonometric pile of all layers built so far.
#include "slicing/LayerViews.h"

#include "model/Workspace.h"
#include "preview/Axonometric.h"
#include "preview/Pictures.h"
#include "slicing/GridBounds.h"

namespace stlprep {
namespace {

// Black marks the last cell of each filled run of a row.
Colour PileColour(const Workspace& ws, int x, int y, int lastColumn) {
  bool rightEmpty = x == lastColumn || ws.FillCell(x + 1, y) == 0;
  return rightEmpty ? kRunEndColour : kPileCellColour;
}

// Where the cell lands in the pile: the model point (x, y, LayerZ) under the
// preview's projection, in double and rounded to single precision once. Cell
// numbers are whole and their halves exact, so no grouping of the sums can
// change the result. Twin of the pile's corner and steps in
// LayerViewsFast.cpp.
void PutOnPile(const Workspace& ws, DrawingSurface& pile, int x, int y, Colour colour) {
  SurfacePoint p =
      Axonometric(ws, static_cast<double>(x), static_cast<double>(y), static_cast<double>(ws.LayerZ));
  pile.PSet(static_cast<float>(p.x), static_cast<float>(p.y), colour);
}

}  // namespace

void DrawLayerViews(const Workspace& ws, const Pictures& pictures) {
  const int lastColumn = LastGridIndex(ws.MaxX, ws.GridColumns());
  const int lastRow = LastGridIndex(ws.MaxY, ws.GridRows());
  pictures.Picture2.Cls();
  for (int y = 0; y <= lastRow; ++y) {
    for (int x = 0; x <= lastColumn; ++x) {
      if (ws.FillCell(x, y) != 1) continue;
      pictures.Picture2.PSet(static_cast<float>(x), static_cast<float>(y), kLayerCellColour);
      PutOnPile(ws, pictures.Picture4, x, y, PileColour(ws, x, y, lastColumn));
    }
    pictures.Picture2.Refresh();
  }
}

}  // namespace stlprep
