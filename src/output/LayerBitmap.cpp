// Copying a layer out of FillGrid. Only the extent the fill wrote is read:
// column MaxX + 1 may hold a stale cell from an earlier, wider model.
#include "output/LayerBitmap.h"

#include "model/Workspace.h"
#include "slicing/GridBounds.h"

namespace stlprep {

LayerBitmap::LayerBitmap(const Workspace& ws)
    : width_(LastGridIndex(ws.MaxX) + 1),
      height_(LastGridIndex(ws.MaxY) + 1),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

std::int64_t LayerBitmap::Capture(const Workspace& ws) {
  std::int64_t filled = 0;
  std::uint8_t* pixel = pixels_.data();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const bool isFilled = ws.FillCell(x, y) == 1;
      *pixel++ = isFilled ? 255 : 0;
      filled += isFilled ? 1 : 0;
    }
  }
  return filled;
}

}  // namespace stlprep
