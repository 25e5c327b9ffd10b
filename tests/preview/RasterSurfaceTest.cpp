// Pixel tests of the buffer surface: how user points land on pixels, which
// pixels a line sets, clipping, the flat rectangle, and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "preview/RasterSurface.h"

namespace stlprep {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kInk = 1179426;

using PixelSet = std::set<std::pair<int, int>>;  // (column, row)

PixelSet InkedPixels(const RasterSurface& surface) {
  PixelSet inked;
  for (int row = 0; row < surface.Height(); ++row) {
    for (int column = 0; column < surface.Width(); ++column) {
      if (surface.PixelAt(column, row) != kWhite) inked.insert({column, row});
    }
  }
  return inked;
}

TEST(RasterSurface, StartsWhiteAndStoresOpaquePixelsRowByRow) {
  RasterSurface surface(4, 3);
  EXPECT_EQ(InkedPixels(surface), PixelSet{});
  surface.Scale(0, 0, 4, 3);
  surface.PSet(2.5f, 1.5f, 0x112233);
  EXPECT_EQ(surface.PixelAt(2, 1), 0x112233u);
  ASSERT_EQ(surface.Pixels().size(), 12u);
  EXPECT_EQ(surface.Pixels()[1 * 4 + 2], 0xFF112233u);
  EXPECT_EQ(surface.Pixels()[0], 0xFFFFFFFFu);
}

struct PointCase {
  const char* name;
  double x1, y1, x2, y2;  // the user rectangle
  float x, y;             // the point set
  PixelSet expected;
};

TEST(RasterSurface, MapsUserCornersOntoPixelsWithYGrowingEitherWay) {
  // A 10 x 8 surface; a point on the far border of the rectangle is outside.
  const PointCase cases[] = {
      {"down: top-left corner", 0, 0, 10, 8, 0.0f, 0.0f, {{0, 0}}},
      {"down: just inside bottom-right", 0, 0, 10, 8, 9.99f, 7.99f, {{9, 7}}},
      {"down: bottom-right corner is outside", 0, 0, 10, 8, 10.0f, 8.0f, {}},
      {"down: right border is outside", 0, 0, 10, 8, 10.0f, 3.0f, {}},
      {"up: top-left corner", 0, 8, 10, 0, 0.0f, 8.0f, {{0, 0}}},
      {"up: just above the bottom", 0, 8, 10, 0, 0.0f, 0.5f, {{0, 7}}},
      {"up: bottom border is outside", 0, 8, 10, 0, 5.0f, 0.0f, {}},
      {"up: above the top is outside", 0, 8, 10, 0, 5.0f, 8.5f, {}},
      {"shifted and stretched", -5, 100, 5, 20, -5.0f, 100.0f, {{0, 0}}},
      {"shifted and stretched, last pixel", -5, 100, 5, 20, 4.5f, 25.0f, {{9, 7}}},
      {"left of the rectangle", -5, 100, 5, 20, -5.01f, 50.0f, {}},
      // 38.5 * (10 / 38.5) and 24.5 * (8 / 24.5) fall just short of 10 and 8.
      {"right border where the factor rounds short", 0, 0, 38.5, 8, 38.5f, 1.0f, {}},
      {"just left of that border", 0, 0, 38.5, 8, 38.49f, 1.0f, {{9, 1}}},
      {"up: bottom border where the factor rounds short", 0, 24.5, 10, 0, 1.0f, 0.0f, {}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface surface(10, 8);
    surface.Scale(c.x1, c.y1, c.x2, c.y2);
    surface.PSet(c.x, c.y, kInk);
    EXPECT_EQ(InkedPixels(surface), c.expected);
  }
}

PixelSet RowRun(int fromColumn, int toColumn, int row) {
  PixelSet run;
  for (int column = fromColumn; column <= toColumn; ++column) run.insert({column, row});
  return run;
}

struct LineCase {
  const char* name;
  float x1, y1, x2, y2;
  PixelSet expected;
};

PixelSet Diagonal() {
  PixelSet diagonal;
  for (int i = 0; i < 10; ++i) diagonal.insert({i, i});
  return diagonal;
}

// Each line drawn alone on a 10 x 10 surface, one user unit per pixel, y
// growing downward.
template <std::size_t N>
void ExpectLinePixels(const LineCase (&cases)[N]) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface surface(10, 10);
    surface.Scale(0, 0, 10, 10);
    surface.Line(c.x1, c.y1, c.x2, c.y2, kInk);
    EXPECT_EQ(InkedPixels(surface), c.expected);
  }
}

TEST(RasterSurface, LinesSetEveryPixelBetweenAndIncludingBothEnds) {
  const LineCase cases[] = {
      {"horizontal", 1.5f, 3.5f, 7.5f, 3.5f, RowRun(1, 7, 3)},
      {"horizontal, drawn backwards", 7.5f, 3.5f, 1.5f, 3.5f, RowRun(1, 7, 3)},
      {"vertical", 2.2f, 8.9f, 2.7f, 1.1f, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}}},
      {"diagonal", 0.5f, 0.5f, 9.5f, 9.5f, Diagonal()},
      {"anti-diagonal", 0.5f, 4.5f, 4.5f, 0.5f, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
      {"shallow slope", 0.5f, 0.5f, 6.5f, 2.5f, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {"a point", 3.3f, 4.4f, 3.3f, 4.4f, {{3, 4}}},
      {"ends on whole numbers", 1.0f, 1.0f, 3.0f, 3.0f, {{1, 1}, {2, 2}, {3, 3}}},
  };
  ExpectLinePixels(cases);
}

TEST(RasterSurface, ClipsLinesToTheSurfaceWithoutMovingThePixelsInside) {
  const LineCase cases[] = {
      {"across the whole row", -1000.0f, 5.5f, 1000.0f, 5.5f, RowRun(0, 9, 5)},
      {"far outside on both sides", -1e6f, -1e6f, 1e6f, 1e6f, Diagonal()},
      {"wholly above", -5.0f, -1.0f, 15.0f, -0.01f, {}},
      {"wholly right, steep", 10.0f, -50.0f, 11.0f, 50.0f, {}},
  };
  ExpectLinePixels(cases);

  // Ends far beyond any pixel: at most one pixel per column, at once.
  RasterSurface surface(10, 10);
  surface.Scale(0, 0, 10, 10);
  surface.Line(-3.4e38f, 3.4e38f, 3.4e38f, -3.4e38f, kInk);
  EXPECT_LE(InkedPixels(surface).size(), 10u);

  // The same line on a surface four times as wide: its first ten columns
  // must match what the narrow surface keeps of it.
  RasterSurface narrow(10, 10), wide(40, 10);
  narrow.Scale(0, 0, 10, 10);
  wide.Scale(0, 0, 40, 10);
  narrow.Line(2.5f, 1.5f, 30.5f, 8.2f, kInk);
  wide.Line(2.5f, 1.5f, 30.5f, 8.2f, kInk);
  PixelSet wideInFirstColumns;
  for (const auto& pixel : InkedPixels(wide)) {
    if (pixel.first < 10) wideInFirstColumns.insert(pixel);
  }
  EXPECT_FALSE(wideInFirstColumns.empty());
  EXPECT_EQ(InkedPixels(narrow), wideInFirstColumns);
}

TEST(RasterSurface, WidensAFlatRectangleToOneUnitAboutItsCentre) {
  RasterSurface surface(10, 10);
  surface.Scale(5, 5, 5, 5);
  surface.PSet(4.5f, 4.5f, kInk);  // the new top-left corner
  surface.PSet(5.0f, 5.0f, kInk);  // the centre
  surface.PSet(5.5f, 5.0f, kInk);  // the new right border: outside
  surface.Line(4.5f, 5.45f, 5.45f, 5.45f, kInk);
  PixelSet expected = RowRun(0, 9, 9);
  expected.insert({0, 0});
  expected.insert({5, 5});
  EXPECT_EQ(InkedPixels(surface), expected);

  // Only the flat side is widened.
  RasterSurface tall(10, 10);
  tall.Scale(0, 3, 10, 3);
  tall.PSet(9.5f, 2.5f, kInk);
  EXPECT_EQ(InkedPixels(tall), (PixelSet{{9, 0}}));
}

TEST(RasterSurface, IgnoresNonFiniteCoordinates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  RasterSurface surface(10, 10);
  surface.Scale(0, 0, 10, 10);
  surface.PSet(nan, 1.0f, kInk);
  surface.PSet(1.0f, -inf, kInk);
  surface.Line(nan, 1.0f, 5.0f, 5.0f, kInk);
  surface.Line(1.0f, 1.0f, inf, 5.0f, kInk);
  surface.Line(-inf, 5.5f, inf, 5.5f, kInk);
  EXPECT_EQ(InkedPixels(surface), PixelSet{});

  // A rectangle with a non-finite corner leaves the previous one in force.
  surface.Scale(0, 0, std::nan(""), 10);
  surface.PSet(9.5f, 9.5f, kInk);
  EXPECT_EQ(InkedPixels(surface), (PixelSet{{9, 9}}));
}

TEST(RasterSurface, ScaleKeepsTheImageAndClsKeepsTheScale) {
  RasterSurface surface(10, 10);
  surface.Scale(0, 0, 10, 10);
  surface.PSet(2.5f, 2.5f, kInk);
  surface.Scale(0, 100, 100, 0);
  EXPECT_EQ(InkedPixels(surface), (PixelSet{{2, 2}}));

  surface.Cls();
  EXPECT_EQ(InkedPixels(surface), PixelSet{});
  surface.PSet(25.0f, 75.0f, kInk);
  EXPECT_EQ(InkedPixels(surface), (PixelSet{{2, 2}}));
}

TEST(RasterSurface, RefreshTellsTheObserver) {
  RasterSurface surface(2, 2);
  surface.Refresh();  // no observer yet: nothing happens
  int refreshes = 0;
  surface.SetRefreshObserver([&refreshes] { ++refreshes; });
  surface.Refresh();
  surface.Refresh();
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
}  // namespace stlprep
