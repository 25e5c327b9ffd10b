// Pixel tests of the lines and outlines: which pixels a line sets, clipping,
// far and hostile ends, and outlines as their edges, against the line rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "preview/RasterSurface.h"
#include "support/InkedPixels.h"
#include "support/PlainLineWalk.h"

namespace stlprep {
namespace {

using support::InkedPixels;
using support::kInk;
using support::kWhite;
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

// The line rule worked out plainly (PlainLineWalk.h), a whole image at a
// time: each end goes to the pixel cell holding it, and only pixels on the
// surface are set.
class ReferenceImage {
 public:
  // Pixel coordinate = (user coordinate - corner) * factor, as the surface
  // maps when its factors come out exact.
  ReferenceImage(int width, int height, double left, double top, double columnsPerUnit, double rowsPerUnit)
      : width_(width),
        height_(height),
        left_(left),
        top_(top),
        columnsPerUnit_(columnsPerUnit),
        rowsPerUnit_(rowsPerUnit),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite) {}

  void Line(float x1, float y1, float x2, float y2, Colour colour) {
    const double ends[] = {(x1 - left_) * columnsPerUnit_, (y1 - top_) * rowsPerUnit_,
                           (x2 - left_) * columnsPerUnit_, (y2 - top_) * rowsPerUnit_};
    for (double coordinate : ends) {
      ASSERT_TRUE(std::abs(coordinate) < static_cast<double>(support::kPlainWalkMostCell)) << coordinate;
    }
    const auto cell = [](double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate)); };
    support::PlainLineWalk(cell(ends[0]), cell(ends[1]), cell(ends[2]), cell(ends[3]), width_, height_,
                           [&](int column, int row) { pixels_[Index(column, row)] = colour; });
  }

  Colour At(int column, int row) const { return pixels_[Index(column, row)]; }

 private:
  std::size_t Index(int column, int row) const { return static_cast<std::size_t>(row * width_ + column); }

  int width_, height_;
  double left_, top_, columnsPerUnit_, rowsPerUnit_;
  std::vector<Colour> pixels_;
};

// Names the first few pixels that differ.
void ExpectSamePixels(const RasterSurface& surface, const ReferenceImage& reference) {
  int differing = 0;
  for (int row = 0; row < surface.Height(); ++row) {
    for (int column = 0; column < surface.Width(); ++column) {
      if (surface.PixelAt(column, row) != reference.At(column, row) && ++differing <= 5) {
        ADD_FAILURE() << "pixel (" << column << ", " << row << ")";
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

struct ColouredSegment {
  float x1, y1, x2, y2;
  Colour colour;
};

// A dense drawing like a preview's: mostly segments of one to four pixels
// anywhere on or just off the surface, some with ends on pixel borders, some
// single points, a few long ones running off the surface. A fixed seed and
// the generator's raw output keep it the same everywhere.
std::vector<ColouredSegment> DenseDrawing(float width, float height, int count) {
  std::mt19937 random(20240611u);
  const auto uniform = [&random](double low, double high) {
    return low + (high - low) * (random() / 4294967296.0);
  };
  // Four pixels per user unit: a quarter step is a pixel border.
  const auto onBorder = [](double v) { return static_cast<float>(std::round(v * 4) / 4); };
  std::vector<ColouredSegment> drawing;
  Colour colour = 0;
  for (int i = 0; i < count; ++i) {
    // Three segments to a colour, as a facet's edges are drawn.
    if (i % 3 == 0) colour = static_cast<Colour>(random() & 0xFFFFFF);
    // Every fourth three are a facet's closed outline, its corners a few
    // pixels apart, on whole pixels or not, on the surface or just off it.
    if (i % 12 == 9) {
      const double x = uniform(-1, width + 1), y = uniform(-1, height + 1);
      const bool onBorders = random() % 2 == 0;
      std::array<std::pair<float, float>, 3> corners;
      for (auto& [cornerX, cornerY] : corners) {
        const double cx = x + uniform(-1, 1), cy = y + uniform(-1, 1);
        cornerX = onBorders ? onBorder(cx) : static_cast<float>(cx);
        cornerY = onBorders ? onBorder(cy) : static_cast<float>(cy);
      }
      for (std::size_t from = 0; from < 3; ++from) {
        const auto [toX, toY] = corners[(from + 1) % 3];
        drawing.push_back({corners[from].first, corners[from].second, toX, toY, colour});
      }
      i += 2;
      continue;
    }
    const int kind = i % 10;
    if (kind == 9) {
      drawing.push_back({static_cast<float>(uniform(-30, width + 30)),
                         static_cast<float>(uniform(-30, height + 30)),
                         static_cast<float>(uniform(-30, width + 30)),
                         static_cast<float>(uniform(-30, height + 30)), colour});
      continue;
    }
    const double x = uniform(-1, width + 1), y = uniform(-1, height + 1);
    const double dx = kind == 8 ? 0 : uniform(-1, 1), dy = kind == 8 ? 0 : uniform(-1, 1);
    if (kind == 7) {
      drawing.push_back({onBorder(x), onBorder(y), onBorder(x + dx), onBorder(y + dy), colour});
    } else {
      drawing.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + dx),
                         static_cast<float>(y + dy), colour});
    }
  }
  return drawing;
}

// Draws the facets' outlines of a dense drawing as outlines, and each other
// segment as the outline of a triangle folded flat onto it: the segment
// there and back, and once more from its far end to itself. Those of one
// colour in a row go to the surface in one call.
void DrawAsOutlines(const std::vector<ColouredSegment>& drawing, DrawingSurface& surface) {
  const auto joins = [](const ColouredSegment& first, const ColouredSegment& next) {
    return first.x2 == next.x1 && first.y2 == next.y1;
  };
  std::vector<Triangle> triangles;
  Colour colour = 0;
  std::size_t next = 0;
  while (next < drawing.size()) {
    const ColouredSegment& s = drawing[next];
    if (s.colour != colour && !triangles.empty()) {
      surface.Outlines(triangles, colour);
      triangles.clear();
    }
    colour = s.colour;
    if (next + 2 < drawing.size() && joins(s, drawing[next + 1]) &&
        joins(drawing[next + 1], drawing[next + 2]) && joins(drawing[next + 2], s)) {
      triangles.push_back({{{s.x1, s.y1}, {s.x2, s.y2}, {drawing[next + 2].x1, drawing[next + 2].y1}}});
      next += 3;
    } else {
      triangles.push_back({{{s.x1, s.y1}, {s.x2, s.y2}, {s.x2, s.y2}}});
      next += 1;
    }
  }
  surface.Outlines(triangles, colour);
}

TEST(LineRaster, DrawsADenseDrawingPixelForPixelAsTheLineRule) {
  // Four pixels to a user unit, so the factors are exact. Besides the
  // window's picture size: surfaces too narrow to tell short lines apart by
  // their pixels' distance, just wide enough, and too wide for 16-bit cells.
  struct Size {
    const char* name;
    int width, height, segments;
  };
  const Size sizes[] = {{"249 x 247", 249, 247, 20000},
                        {"6 x 61", 6, 61, 1000},
                        {"7 x 12", 7, 12, 300},
                        {"33000 x 3", 33000, 3, 20000}};
  struct Orientation {
    const char* name;
    bool up;
  };
  const Orientation orientations[] = {{"y down", false}, {"y up", true}};
  for (const Size& size : sizes) {
    const double userWidth = size.width / 4.0, userHeight = size.height / 4.0;
    const std::vector<ColouredSegment> drawing =
        DenseDrawing(static_cast<float>(userWidth), static_cast<float>(userHeight), size.segments);
    for (const Orientation& o : orientations) {
      SCOPED_TRACE(std::string(size.name) + ", " + o.name);
      const double top = o.up ? userHeight : 0, bottom = o.up ? 0 : userHeight;
      RasterSurface surface(size.width, size.height), outlined(size.width, size.height);
      surface.Scale(0, top, userWidth, bottom);
      outlined.Scale(0, top, userWidth, bottom);
      ReferenceImage reference(size.width, size.height, 0, top, 4, o.up ? -4 : 4);
      for (const ColouredSegment& s : drawing) {
        surface.Line(s.x1, s.y1, s.x2, s.y2, s.colour);
        reference.Line(s.x1, s.y1, s.x2, s.y2, s.colour);
      }
      DrawAsOutlines(drawing, outlined);
      ExpectSamePixels(surface, reference);
      EXPECT_EQ(outlined.Pixels(), surface.Pixels()) << "as outlines";
      EXPECT_GT(InkedPixels(surface).size(), static_cast<std::size_t>(size.width * size.height) / 2)
          << "the drawing covers the surface";
    }
  }
}

// Lines through or past a surface from ends up to 2^59 pixels away, as
// floats: one unit per pixel makes their pixel coordinates exact.
TEST(LineRaster, FarLinesSetThePixelsOfTheLineRuleBetweenTheirEndCells) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{249, 247}, {7, 12}, {300, 1}};
  std::mt19937 random(20261222u);
  const auto uniform = [&random](double low, double high) {
    return low + (high - low) * (random() / 4294967296.0);
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    RasterSurface surface(size.width, size.height), backwards(size.width, size.height);
    surface.Scale(0, 0, size.width, size.height);
    backwards.Scale(0, 0, size.width, size.height);
    ReferenceImage reference(size.width, size.height, 0, 0, 1, 1);
    for (int i = 0; i < 3000; ++i) {
      // Through a point on or near the surface, out to ends 2^8 to 2^59
      // pixels away on one side or both.
      const double x = uniform(-2, size.width + 2), y = uniform(-2, size.height + 2);
      const double angle = uniform(0, 2 * std::acos(-1.0));
      const double reach1 = std::exp2(uniform(8, 59)),
                   reach2 = i % 2 == 0 ? uniform(0, 3) : std::exp2(uniform(8, 59));
      const float x1 = static_cast<float>(x + reach1 * std::cos(angle)),
                  y1 = static_cast<float>(y + reach1 * std::sin(angle));
      const float x2 = static_cast<float>(x - reach2 * std::cos(angle)),
                  y2 = static_cast<float>(y - reach2 * std::sin(angle));
      const Colour colour = static_cast<Colour>(random() & 0xFFFFFF);
      surface.Line(x1, y1, x2, y2, colour);
      backwards.Line(x2, y2, x1, y1, colour);
      reference.Line(x1, y1, x2, y2, colour);
    }
    ExpectSamePixels(surface, reference);
    EXPECT_EQ(backwards.Pixels(), surface.Pixels()) << "drawn from the other end";
    EXPECT_GT(InkedPixels(surface).size(), static_cast<std::size_t>(size.width * size.height) / 2);
  }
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
