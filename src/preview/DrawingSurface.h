// The one drawing interface the core knows: a raster with a user coordinate
// rectangle, cleared and drawn on with points and lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace stlprep {

class PixelImage;

// 24-bit colour: red in bits 0-7, green 8-15, blue 16-23.
using Colour = std::uint32_t;

// A point in user units, as points and lines are handed to a surface.
struct UserPoint {
  float x, y;
};

// The corners of a triangle, such as a facet seen from above or in the
// wireframe.
using Triangle = std::array<UserPoint, 3>;

// count points in a row, all in one colour: point k (0..count - 1) lies at
// (x + k * stepX, y + k * stepY), worked out in double and rounded once to
// single precision. A layer's filled cells reach a surface as such runs.
struct PointRun {
  float x, y;
  float stepX, stepY;
  int count;
  Colour colour;
};

// Point k of a run, as the run's points are placed.
inline UserPoint PointOfRun(const PointRun& run, int k) {
  return {static_cast<float>(run.x + k * static_cast<double>(run.stepX)),
          static_cast<float>(run.y + k * static_cast<double>(run.stepY))};
}

// Points on a grid of columns x rows, one for each set bit: column c of row r
// is bit c % 64 of word c / 64 of the row's words, which start at bits + r *
// wordsPerRow (bits past the last column are ignored). Each row's runs of
// set bits reach the surface as point runs, row after row and left to right:
// a run from column a is the PointRun from origin + a * columnStep + r *
// rowStep (worked out in double, rounded once to single precision) stepping
// by columnStep, in `colour`, except that the run's last point is a run of
// its own in `runEndColour`. A layer's filled cells reach a surface so.
struct PointGrid {
  const std::uint64_t* bits;
  std::ptrdiff_t wordsPerRow;
  int columns, rows;
  UserPoint origin, columnStep, rowStep;
  Colour colour, runEndColour;
};

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // (x1, y1) becomes the top-left corner, (x2, y2) the bottom-right; y1 > y2
  // makes y grow upward. What is drawn stays as it is.
  virtual void Scale(double x1, double y1, double x2, double y2) = 0;
  // Fills the surface with its background; the scale stays.
  virtual void Cls() = 0;
  // Coordinates are single precision, in user units; what falls outside the
  // rectangle is not shown.
  virtual void PSet(float x, float y, Colour colour) = 0;
  virtual void Line(float x1, float y1, float x2, float y2, Colour colour) = 0;
  // Each triangle's edges, from its first corner to the second, the second
  // to the third and the third back to the first, triangle after triangle,
  // all in one colour: drawn as those Line calls would draw them. A surface
  // may override it to draw them in one go.
  virtual void Outlines(std::span<const Triangle> triangles, Colour colour) {
    for (const auto& [a, b, c] : triangles) {
      Line(a.x, a.y, b.x, b.y, colour);
      Line(b.x, b.y, c.x, c.y, colour);
      Line(c.x, c.y, a.x, a.y, colour);
    }
  }
  // Each run's points, run after run and in order within a run, drawn as
  // those PSet calls would draw them. A surface may override it to draw a run
  // in one go, at a cost bounded by the pixels it covers.
  virtual void PointRuns(std::span<const PointRun> runs) {
    for (const PointRun& run : runs) {
      for (int k = 0; k < run.count; ++k) {
        const UserPoint point = PointOfRun(run, k);
        PSet(point.x, point.y, run.colour);
      }
    }
  }
  // The grid's points, drawn as its point runs would draw them. A surface may
  // override it to draw the grid in one go, at a cost bounded by its pixels.
  virtual void GridPoints(const PointGrid& grid);
  // A grid whose columns run across and rows down, as a layer's cells reach
  // the layer view: drawn as GridPoints draws it. A surface may override it
  // to draw such a grid a pixel row at a time.
  virtual void LayerViewGrid(const PointGrid& grid) { GridPoints(grid); }
  // A grid whose columns and rows run along the two diagonals, as a layer's
  // cells reach the pile: drawn as GridPoints draws it. A surface may
  // override it to draw such a grid a pixel at a time.
  virtual void PileGrid(const PointGrid& grid) { GridPoints(grid); }
  // Shows what has been drawn now, while the caller goes on.
  virtual void Refresh() = 0;

  // The pixel image this surface draws into, when its drawing leaves there
  // exactly what the pixel rasterisers leave and touches nothing else: two
  // surfaces with images of their own may then be drawn on at the same time,
  // and drawing on a copy of the image and laying it over stands for drawing
  // on the surface. Null for any other surface.
  virtual PixelImage* Image() { return nullptr; }
};

}  // namespace stlprep
