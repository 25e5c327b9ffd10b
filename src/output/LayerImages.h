// The images of a kept layer as both programs write them, one byte a cell in
// the layer's own rows and columns: the layer image (255 filled, 0 empty) and
// the islands image (255 island cells, 128 other filled cells, 0 empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Result.h"

namespace stlprep {

class AtomicFile;
class LayerRuns;
struct StoredLayer;

inline constexpr std::uint8_t kImageFilled = 255;
inline constexpr std::uint8_t kImageIsland = 255;
inline constexpr std::uint8_t kImageHeld = 128;

// Islands smaller than `minIslandCells` are shown as other filled cells.
std::vector<std::uint8_t> IslandImageBytes(const StoredLayer& layer, std::int64_t minIslandCells = 1);

// The one way a layer image is written, by the tool as it builds and by the
// window from its kept layers: encoded from the runs (LayerPng) under the
// file's temporary name and closed, so that the file appears at its Commit.
Result<> StageLayerImage(AtomicFile& file, const LayerRuns& runs);

// Each writes its image as an 8-bit greyscale PNG, whole or not at all: the
// layer image staged as above and committed at once.
Result<> WriteLayerImage(const std::string& path, const LayerRuns& runs);
Result<> WriteIslandImage(const std::string& path, const StoredLayer& layer, std::int64_t minIslandCells = 1);

// "layer-0057.png" and "islands-0057.png" for layer 57.
std::string LayerFileName(int layerZ);
std::string IslandFileName(int layerZ);

}  // namespace stlprep
