// A picture widget paints exactly the pixels of its surface, wholly or in
// part, whenever it is asked to paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "preview/RasterSurface.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;

Colour ColourOf(QRgb rgb) {
  return static_cast<Colour>(qRed(rgb)) | static_cast<Colour>(qGreen(rgb)) << 8 |
         static_cast<Colour>(qBlue(rgb)) << 16;
}

// A surface with a red diagonal and a blue point, in pixel units.
RasterSurface DrawnSurface() {
  RasterSurface surface(40, 30);
  surface.Scale(0, 0, 40, 30);
  surface.Line(0.5f, 0.5f, 39.5f, 29.5f, kRed);
  surface.PSet(30.5f, 5.5f, kBlue);
  return surface;
}

void ExpectShows(const QImage& shown, const RasterSurface& surface, QPoint origin) {
  for (int row = 0; row < shown.height(); ++row) {
    for (int column = 0; column < shown.width(); ++column) {
      ASSERT_EQ(ColourOf(shown.pixel(column, row)), surface.PixelAt(origin.x() + column, origin.y() + row))
          << "at column " << origin.x() + column << ", row " << origin.y() + row;
    }
  }
}

TEST(SurfaceView, PaintsTheSurfacePixels) {
  RasterSurface surface = DrawnSurface();
  SurfaceView view(surface, nullptr);
  view.resize(surface.Width(), surface.Height());
  const QImage shown = view.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(40, 30));
  ExpectShows(shown, surface, QPoint(0, 0));
  EXPECT_EQ(ColourOf(shown.pixel(30, 5)), kBlue);
}

TEST(SurfaceView, PaintsAnUncoveredPartFromTheSameSpot) {
  RasterSurface surface = DrawnSurface();
  SurfaceView view(surface, nullptr);
  view.resize(surface.Width(), surface.Height());
  const QRect uncovered(25, 3, 10, 8);
  ExpectShows(view.grab(uncovered).toImage(), surface, uncovered.topLeft());
}

}  // namespace
}  // namespace stlprep
