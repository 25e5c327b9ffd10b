// Test helpers between a BitLayer and the workspace's FillGrid: the copy
// back that the build never makes, for tests that compare the two forms.
#pragma once

#include <cassert>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"

namespace stlprep::support {

// Writes the layer's cells into FillGrid as 1 and 0 over its columns x rows
// (which must lie within the grid) and sets ws.LayerZ to its plane, as the
// reference build leaves the workspace; cells past that extent stay as they are.
inline void CopyToFillGrid(const BitLayer& layer, Workspace& ws) {
  assert(layer.Columns() <= kGridSize && layer.Rows() <= kGridSize);
  ws.LayerZ = layer.LayerZ();
  for (int y = 0; y < layer.Rows(); ++y) {
    for (int x = 0; x < layer.Columns(); ++x) ws.FillCell(x, y) = layer.Cell(x, y) ? 1 : 0;
  }
}

}  // namespace stlprep::support
