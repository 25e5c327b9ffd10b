// Pixel tests of the lines: which pixels a line sets between its ends, how it
// is clipped to the surface, and what ends no model should give do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "preview/RasterSurface.h"
#include "support/InkedPixels.h"

namespace stlprep {
namespace {

using support::InkedPixels;
using support::kInk;
using support::PixelSet;
using support::RowRun;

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

TEST(LineRaster, LinesSetEveryPixelBetweenAndIncludingBothEnds) {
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

TEST(LineRaster, ClipsLinesToTheSurfaceWithoutMovingThePixelsInside) {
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

// Ends and rectangles that no picture of a model should give, but a broken
// file or a mistyped number may: whatever they are, a line sets the same
// pixels drawn either way, at most one in each column or each row, and
// where the line it stands for is plain, those pixels.
TEST(LineRaster, HostileEndsSetTheSamePixelsEitherWayAndNoMoreThanOneAcross) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Rectangle {
    double x1, y1, x2, y2;
  };
  struct HostileCase {
    const char* name;
    int width, height;
    Rectangle rectangle;
    float x1, y1, x2, y2;
    bool plain;  // the expected pixels are given
    PixelSet expected;
  };
  const Rectangle unit = {0, 0, 10, 10};
  const HostileCase cases[] = {
      // Today's top view of a model whose extents a far vertex has blown up.
      {"far end of a row of a narrow picture",
       6,
       300,
       {2.0, 4.848914197141936e-37, 3.140775369901764e-38, 0.0},
       0,
       2.5275138643629318e+35f,
       200,
       200,
       false,
       {}},
      {"an end 4e21 units off the top view",
       249,
       247,
       {-124.5, 123.5, 124.5, -123.5},
       4e21f,
       3.1e21f,
       10,
       -20,
       false,
       {}},
      {"largest floats, crossing", 10, 10, unit, -kHuge, kHuge, kHuge, -kHuge, false, {}},
      {"largest floats along a row", 10, 10, unit, -kHuge, 5.5f, kHuge, 5.5f, true, RowRun(0, 9, 5)},
      {"largest floats along a column",
       10,
       10,
       unit,
       2.5f,
       kHuge,
       2.5f,
       -kHuge,
       true,
       {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}}},
      {"one largest float off a row's end", 10, 10, unit, 3.5f, 7.5f, kHuge, 7.5f, true, RowRun(3, 9, 7)},
      {"both ends past the same side", 10, 10, unit, kHuge, -kHuge, kHuge, kHuge, true, {}},
      {"an infinite end", 10, 10, unit, -inf, 5.5f, 5.5f, 5.5f, true, {}},
      {"a missing number", 10, 10, unit, 1.5f, nan, 5.5f, 5.5f, true, {}},
      {"a rectangle of the least double", 10, 10, {0, 0, kTiny, kTiny}, 0, 0, 1, 1, false, {}},
      {"a rectangle of the largest doubles",
       10,
       10,
       {-1e308, 1e308, 1e308, -1e308},
       -kHuge,
       0,
       kHuge,
       1,
       false,
       {}},
      {"a rectangle far from the ends",
       10,
       10,
       {1e300, 1e300, 1.0000001e300, 1.0000001e300},
       -kHuge,
       -kHuge,
       0,
       0,
       true,
       {}},
      {"a rectangle thinner than its corners' precision",
       10,
       10,
       {1e30, 0, 1e30 + 1e14, 10},
       1e30f,
       5,
       1.1e30f,
       6,
       false,
       {}},
      {"a surface without pixels", 0, 0, unit, -kHuge, -kHuge, kHuge, kHuge, true, {}},
      {"a one-pixel surface", 1, 1, unit, -kHuge, -kHuge, kHuge, kHuge, false, {}},
      {"a one-row surface", 300, 1, {0, 0, 300, 1}, -1e30f, 0.5f, 1e30f, 0.75f, true, RowRun(0, 299, 0)},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface forwards(c.width, c.height), backwards(c.width, c.height);
    const Rectangle& r = c.rectangle;
    forwards.Scale(r.x1, r.y1, r.x2, r.y2);
    backwards.Scale(r.x1, r.y1, r.x2, r.y2);
    forwards.Line(c.x1, c.y1, c.x2, c.y2, kInk);
    backwards.Line(c.x2, c.y2, c.x1, c.y1, kInk);
    EXPECT_EQ(InkedPixels(backwards), InkedPixels(forwards));
    EXPECT_LE(InkedPixels(forwards).size(), static_cast<std::size_t>(std::max(c.width, c.height)));
    if (c.plain) {
      EXPECT_EQ(InkedPixels(forwards), c.expected);
    }
  }
}

}  // namespace
}  // namespace stlprep
