// The layer image of a kept layer as bytes, one a cell in the layer's rows and
// columns, for tests to hold the files and the islands image against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/LayerImages.h"
#include "slicing/LayerStore.h"

namespace stlprep::support {

// kImageFilled for every filled cell, 0 for every empty one.
inline std::vector<std::uint8_t> LayerImageBytes(const StoredLayer& layer) {
  const auto columns = static_cast<std::size_t>(layer.runs.Columns());
  std::vector<std::uint8_t> bytes(columns * static_cast<std::size_t>(layer.runs.Rows()), 0);
  for (int y = 0; y < layer.runs.Rows(); ++y) {
    for (const CellRun& run : layer.runs.Row(y)) {
      for (int x = run.first; x <= run.last; ++x)
        bytes[static_cast<std::size_t>(y) * columns + x] = kImageFilled;
    }
  }
  return bytes;
}

}  // namespace stlprep::support
