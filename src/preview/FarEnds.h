// Lines with ends far off a pixel surface: brought in along the line, the
// same whichever end comes first, to cells a 128-bit walk can take.
#pragma once

namespace stlprep {

// A point in pixel coordinates: rounded down, they name the cell holding it.
struct PixelPoint {
  double column, row;
};

// Ends no farther than this off a surface on either axis are walked as they
// are, by the line rule between their own cells; farther ones are first
// brought in. Every cell number of a walk then lies within 2^61 of zero.
inline constexpr double kFarCells = 0x1p60;

// Off by more than kFarCells on either axis from a surface of `columns` by
// `rows` pixels; false for a coordinate that is not a number.
bool IsFar(PixelPoint point, double columns, double rows);

// Moves ends that are far along the segment's major axis to kFarCells off
// the surface, and puts the ends in one order, so that a line drawn either
// way is brought in the same. Where an end lies so far that double precision
// cannot place the line to a pixel near the surface, the pixels it then sets
// follow from the rounded ends and may stray from the exact line. False when
// the segment misses the surface, true with both ends brought in otherwise.
// Both ends must be finite.
bool BringEndsNear(PixelPoint& from, PixelPoint& to, double columns, double rows);

}  // namespace stlprep
