// A draft of the pile in a byte a pixel: drawn on another thread, laid over
// the pile's picture later, a quarter of the memory of a picture's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/RasterTables.h"

namespace stlprep {

// A pile grid's pixels take one of two colours, so a draft of it needs three
// values a pixel: see-through, the grid's colour and its run-end colour.
// Drawing a grid on it and laying it over a picture leaves the picture as
// drawing the grid on the picture's own pixel surface (RasterSurface::PileGrid)
// leaves it. Holds one grid at a time: made see-through between them.
class PileDraft {
 public:
  // See-through, under the map of a picture of that size.
  PileDraft(int width, int height, const PixelMap& map);

  // Every pixel see-through again; costs the part drawn since.
  void MakeSeeThrough();
  // The grid's points, each pixel taking the colour of the last landing on it.
  void Draw(const PointGrid& grid);
  // The picture, of the same size, takes each pixel the grid drew; its other
  // pixels stay. Reads only the part of the draft the grid can have reached.
  void LayOverOn(PixelImage& picture) const;

 private:
  void DrawPointByPoint(const PointGrid& grid);

  int width_, height_;
  PixelMap map_;
  std::vector<char8_t> codes_;  // PileRaster.h says why char8_t
  PixelImage::PixelBox drawn_;
  // The pixels of the grid's two colours, those the codes stand for.
  std::uint32_t bodyPixel_ = 0, endPixel_ = 0;
  RasterTables tables_;
};

}  // namespace stlprep
