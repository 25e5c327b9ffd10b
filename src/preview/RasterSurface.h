// The drawing surface of a pixel image that keeps what is drawn: the window
// shows it, the command-line tool writes it out.
#pragma once

#include <functional>
#include <span>
#include <utility>

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/RasterTables.h"
#include "preview/ShortLines.h"

namespace stlprep {

// Each call is handed to the rasteriser that draws it (LineRaster.h,
// PointRunRaster.h, LayerViewRaster.h, PileRaster.h), with the tables the
// surface keeps for them. Final, so that no other drawing can hide behind
// its image (DrawingSurface::Image).
class RasterSurface final : public DrawingSurface, public PixelImage {
 public:
  RasterSurface(int width, int height);
  // White, drawing under the map of an image of that size: a draft of it.
  RasterSurface(int width, int height, const PixelMap& map);

  void Scale(double x1, double y1, double x2, double y2) override { MapUserRectangle(x1, y1, x2, y2); }
  void Cls() override { Clear(); }
  void PSet(float x, float y, Colour colour) override { Plot({x, y}, colour); }
  void Line(float x1, float y1, float x2, float y2, Colour colour) override;
  void Outlines(std::span<const Triangle> triangles, Colour colour) override;
  void PointRuns(std::span<const PointRun> runs) override;
  void LayerViewGrid(const PointGrid& grid) override;
  void PileGrid(const PointGrid& grid) override;
  void Refresh() override;
  PixelImage* Image() override { return this; }

  // Called on Refresh, so the window can show the image at once. The
  // observer belongs to this surface: a copy (a draft drawn on another
  // thread, say) starts without one, and copying onto a surface keeps its own.
  void SetRefreshObserver(std::function<void()> observer) { refreshObserver_.call = std::move(observer); }

 private:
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
  RasterTables tables_;
};

}  // namespace stlprep
