// A drawing surface backed by a pixel buffer that keeps its image: the
// window shows it, the command-line tool writes it out.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "preview/DrawingSurface.h"
#include "preview/PointLattice.h"
#include "preview/ShortLines.h"

namespace stlprep {

// The user rectangle as a linear map onto pixel coordinates, whose whole
// parts name the pixel: (left, top) is the top-left corner of pixel (0, 0); a
// unit along x spans columnsPerUnit columns (negative when x grows to the
// left), along y rowsPerUnit rows.
struct PixelMap {
  double left = 0, top = 0;
  double columnsPerUnit = 1, rowsPerUnit = 1;

  double Column(double x) const { return (x - left) * columnsPerUnit; }
  double Row(double y) const { return (y - top) * rowsPerUnit; }
};

class RasterSurface : public DrawingSurface {
 public:
  // Pixels left..right of rows top..bottom, all included; none when left >
  // right or top > bottom.
  struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
  };

  RasterSurface(int width, int height);

  void Scale(double x1, double y1, double x2, double y2) override;
  void Cls() override;
  void PSet(float x, float y, Colour colour) override;
  void Line(float x1, float y1, float x2, float y2, Colour colour) override;
  void Outlines(std::span<const Triangle> triangles, Colour colour) override;
  // Each run by whole pixels and stretches of them, not point by point: the
  // cost follows the pixels a run covers (RasterPointRuns.cpp).
  void PointRuns(std::span<const PointRun> runs) override;
  // A grid whose places are exact and whose columns and rows run either
  // across and down (in one colour) or along the two diagonals, pixel by
  // pixel: the cost follows the pixels it covers, not its points
  // (RasterPointGrid.cpp). Any other grid as its runs.
  void GridPoints(const PointGrid& grid) override;
  void Refresh() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row by row from the top; each pixel is 0xFF000000 | Colour, so in memory
  // on a little-endian machine its bytes read red, green, blue, opaque.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  Colour PixelAt(int column, int row) const;
  // Takes the image of a surface of the same size; the scale and the
  // refresh observer stay as they are.
  void CopyImage(const RasterSurface& from) {
    assert(from.width_ == width_ && from.height_ == height_);
    pixels_ = from.pixels_;
    MarkAllDrawn();
  }
  // For drawing ahead on another thread and laying the result over later:
  // the pixels of rows firstRow..lastRow (cut to the surface) become
  // see-through, a value no drawing leaves.
  void MakeSeeThrough(int firstRow, int lastRow);
  // Takes each pixel of rows firstRow..lastRow (cut to the surface) that
  // `draft`, of the same size, has drawn since those rows were made
  // see-through; the other pixels stay as they are. Reads only the part of
  // the draft its drawings since then can have reached.
  void LayOver(const RasterSurface& draft, int firstRow, int lastRow);
  // Trades images with a surface of the same size, in no time; scales and
  // observers stay.
  void SwapImage(RasterSurface& other);
  // How user points land on pixels under the rectangle of the last Scale.
  const PixelMap& Mapping() const { return map_; }

  // Called on Refresh, so the window can show the image at once. The
  // observer belongs to this surface: a copy (a draft drawn on another
  // thread, say) starts without one, and copying onto a surface keeps its own.
  void SetRefreshObserver(std::function<void()> observer) { refreshObserver_.call = std::move(observer); }

 private:
  std::pair<std::size_t, std::size_t> RowPixels(int firstRow, int lastRow) const;
  void SetUserRectangle(double x1, double y1, double x2, double y2);
  void MarkAllDrawn() { drawn_ = {0, 0, width_ - 1, height_ - 1}; }
  void MarkDrawn(const PixelBox& box);

  int width_;
  int height_;
  PixelMap map_;
  std::vector<std::uint32_t> pixels_;
  ShortLines shortLines_;
  struct OwnObserver {
    OwnObserver() = default;
    OwnObserver(const OwnObserver&) {}
    OwnObserver(OwnObserver&&) = default;
    OwnObserver& operator=(const OwnObserver&) { return *this; }
    OwnObserver& operator=(OwnObserver&&) = default;
    std::function<void()> call;
  };
  OwnObserver refreshObserver_;
  // Runs of points on evenly spaced places, along x and along y.
  PointLattice runColumns_, runRows_;
  // A box holding every pixel drawn since the last MakeSeeThrough: the pile's
  // grids give theirs, any other drawing the whole surface.
  PixelBox drawn_;
};

}  // namespace stlprep
