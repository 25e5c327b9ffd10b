// Test helper: the pixels of an image that are not white, as a set of
// (column, row), for tests to state which pixels a drawing sets.
#pragma once

#include <set>
#include <utility>

#include "preview/PixelImage.h"

namespace stlprep::support {

inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kInk = 1179426;

using PixelSet = std::set<std::pair<int, int>>;  // (column, row)

inline PixelSet InkedPixels(const PixelImage& image) {
  PixelSet inked;
  for (int row = 0; row < image.Height(); ++row) {
    for (int column = 0; column < image.Width(); ++column) {
      if (image.PixelAt(column, row) != kWhite) inked.insert({column, row});
    }
  }
  return inked;
}

// Pixels fromColumn..toColumn of one row.
inline PixelSet RowRun(int fromColumn, int toColumn, int row) {
  PixelSet run;
  for (int column = fromColumn; column <= toColumn; ++column) run.insert({column, row});
  return run;
}

}  // namespace stlprep::support
