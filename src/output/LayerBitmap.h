// The bitmap of one finished layer as the layer images hold it: one byte per
// cell of the model's extent, 255 filled and 0 empty, rows as in the grid.
#pragma once

#include <cstdint>
#include <vector>

namespace stlprep {

class BitLayer;
class Workspace;

class LayerBitmap {
 public:
  // Sized once from the fitted extents: columns 0..MaxX, rows 0..MaxY, cut
  // to what the grid holds.
  explicit LayerBitmap(const Workspace& ws);

  // Takes the layer, which covers the same extent; returns how many of its
  // cells are filled.
  std::int64_t Capture(const BitLayer& layer);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint8_t* Pixels() const { return pixels_.data(); }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;  // row by row from row 0
};

}  // namespace stlprep
