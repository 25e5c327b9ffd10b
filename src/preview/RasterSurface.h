// A drawing surface backed by a pixel buffer that keeps its image: the
// window shows it, the command-line tool writes it out.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "preview/DrawingSurface.h"

namespace stlprep {

class RasterSurface : public DrawingSurface {
 public:
  RasterSurface(int width, int height);

  void Scale(double x1, double y1, double x2, double y2) override;
  void Cls() override;
  void PSet(float x, float y, Colour colour) override;
  void Line(float x1, float y1, float x2, float y2, Colour colour) override;
  void Refresh() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row by row from the top; each pixel is 0xFF000000 | Colour, so in memory
  // on a little-endian machine its bytes read red, green, blue, opaque.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  Colour PixelAt(int column, int row) const;

  // Called on Refresh, so the window can show the image at once.
  void SetRefreshObserver(std::function<void()> observer) { refreshObserver_ = std::move(observer); }

 private:
  void SetUserRectangle(double x1, double y1, double x2, double y2);
  // Pixel-space coordinate of a user point: whole parts name the pixel.
  double ColumnCoordinate(double x) const { return (x - left_) * columnsPerUnit_; }
  double RowCoordinate(double y) const { return (y - top_) * rowsPerUnit_; }
  void PlotIfInside(double column, double row, std::uint32_t pixel);

  int width_;
  int height_;
  // The user rectangle as a linear map: (left_, top_) is the top-left corner
  // of pixel (0, 0); a unit along x spans columnsPerUnit_ columns (negative
  // when x grows to the left), along y rowsPerUnit_ rows.
  double left_ = 0, top_ = 0;
  double columnsPerUnit_ = 1, rowsPerUnit_ = 1;
  std::vector<std::uint32_t> pixels_;
  std::function<void()> refreshObserver_;
};

}  // namespace stlprep
