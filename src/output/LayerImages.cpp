// Layer and islands images filled a run at a time from the kept runs.
#include "output/LayerImages.h"

#include <algorithm>
#include <cstdio>

#include "output/AtomicFile.h"
#include "output/LayerPng.h"
#include "output/PngWriter.h"
#include "slicing/LayerStore.h"

namespace stlprep {
namespace {

// `island` and `held` are the bytes of the cells of the runs marked in
// `islandRun` and of other filled cells.
std::vector<std::uint8_t> ImageBytes(const StoredLayer& layer, const std::vector<bool>& islandRun,
                                     std::uint8_t island, std::uint8_t held) {
  const auto columns = static_cast<std::size_t>(layer.runs.Columns());
  // Both factors are widened to size_t before multiplying, so a large layer's cell count can't
  // overflow int. The zero fill is the empty value, leaving only runs to be written.
  std::vector<std::uint8_t> bytes(columns * static_cast<std::size_t>(layer.runs.Rows()), 0);
  for (int y = 0; y < layer.runs.Rows(); ++y) {
    std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * columns;
    layer.ForEachRun(y, islandRun, [&](int first, int last, bool inIsland) {
      // `last` is inside the run, hence the + 1: a run 3..5 fills three bytes, 3, 4 and 5.
      std::fill(row + first, row + last + 1, inIsland ? island : held);
    });
  }
  return bytes;
}

std::string NumberedName(const char* pattern, int layerZ) {
  // The longest name, "islands-" with an eleven-character int and ".png", takes 24 bytes with its
  // terminator. A longer pattern needs this size checked again, since snprintf would cut the name
  // silently.
  char name[32];
  std::snprintf(name, sizeof name, pattern, layerZ);
  return name;
}

}  // namespace

std::vector<std::uint8_t> IslandImageBytes(const StoredLayer& layer, std::int64_t minIslandCells) {
  // Runs of islands below the minimum stay unmarked, so they come out as 128 instead of 255.
  return ImageBytes(layer, layer.support.IslandRunsOfAtLeast(minIslandCells), kImageIsland, kImageHeld);
}

Result<> StageLayerImage(AtomicFile& file, const LayerRuns& runs) {
  return StageEncodedPng(file, EncodeLayerPng(runs));
}

Result<> WriteLayerImage(const std::string& path, const LayerRuns& runs) {
  AtomicFile file(path);
  // Returning early destroys `file`, which removes its temporary and leaves an existing target
  // untouched.
  if (Result<> staged = StageLayerImage(file, runs); !staged.Ok()) return staged;
  return file.Commit();
}

Result<> WriteIslandImage(const std::string& path, const StoredLayer& layer, std::int64_t minIslandCells) {
  return WriteGreyPng(path, layer.runs.Columns(), layer.runs.Rows(),
                      IslandImageBytes(layer, minIslandCells).data());
}

// Four digits is a minimum width: layer 12345 gives "layer-12345.png", so names sort in layer
// order only up to 9999.
std::string LayerFileName(int layerZ) { return NumberedName("layer-%04d.png", layerZ); }
std::string IslandFileName(int layerZ) { return NumberedName("islands-%04d.png", layerZ); }

}  // namespace stlprep
