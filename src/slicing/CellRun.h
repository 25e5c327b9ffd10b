// A run of filled cells in one row of a layer: how layers are kept and how
// their cutter lists what it filled.
#pragma once

#include <cstdint>

namespace stlprep {

// Filled cells first..last of one row, both included, columns 0..kMaxGridSize - 1.
struct CellRun {
  std::uint16_t first;
  std::uint16_t last;
  int Length() const { return last - first + 1; }
};

}  // namespace stlprep
