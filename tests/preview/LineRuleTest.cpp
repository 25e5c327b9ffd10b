// Lines and outlines pixel for pixel against the line rule worked out
// plainly: a dense drawing of every kind of line, and lines from far ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "preview/RasterSurface.h"
#include "support/InkedPixels.h"
#include "support/PlainLineWalk.h"

namespace stlprep {
namespace {

using support::InkedPixels;
using support::kWhite;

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

}  // namespace
}  // namespace stlprep
