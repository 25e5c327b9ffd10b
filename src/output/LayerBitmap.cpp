// Copying a finished layer's bit rows out as bytes, a filled run at a time.
#include "output/LayerBitmap.h"

#include <algorithm>
#include <cassert>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/GridBounds.h"

namespace stlprep {

LayerBitmap::LayerBitmap(const Workspace& ws)
    : width_(LastGridIndex(ws.MaxX) + 1),
      height_(LastGridIndex(ws.MaxY) + 1),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

std::int64_t LayerBitmap::Capture(const BitLayer& layer) {
  assert(layer.Columns() == width_ && layer.Rows() == height_);
  std::fill(pixels_.begin(), pixels_.end(), 0);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    layer.ForEachRun(y, [row](int firstX, int lastX) { std::fill(row + firstX, row + lastX + 1, 255); });
  }
  return layer.Count();
}

}  // namespace stlprep
