// The one drawing interface the core knows: a raster with a user coordinate
// rectangle, cleared and drawn on with points and lines.
#pragma once

#include <cstdint>
#include <span>

namespace stlprep {

// 24-bit colour: red in bits 0-7, green 8-15, blue 16-23.
using Colour = std::uint32_t;

// A straight segment from (x1, y1) to (x2, y2), in user units.
struct LineSegment {
  float x1, y1, x2, y2;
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
  // The segments in order, all in one colour, drawn as that many Line calls
  // would draw them; a surface may override it to draw them in one go.
  virtual void Lines(std::span<const LineSegment> segments, Colour colour) {
    for (const LineSegment& segment : segments) Line(segment.x1, segment.y1, segment.x2, segment.y2, colour);
  }
  // Shows what has been drawn now, while the caller goes on.
  virtual void Refresh() = 0;
};

}  // namespace stlprep
