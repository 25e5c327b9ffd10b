// A finished layer as an 8-bit greyscale PNG in memory, encoded straight from
// its runs: 255 for a filled cell, 0 for an empty one, row y as grid row y.
#pragma once

#include <string>

#include "model/Result.h"

namespace stlprep {

class AtomicFile;
class LayerRuns;

// The whole file: one image of Columns() x Rows() pixels, unfiltered rows
// deflated in one stream. Reads only the layer, so threads may encode
// different layers at once. Empty when the layer has no cells to show (no
// columns or no rows), which a PNG cannot hold.
std::string EncodeLayerPng(const LayerRuns& layer);

// Writes a file EncodeLayerPng gave under the file's temporary name and
// closes it, so that the file appears when committed; an empty `png` is a
// layer without cells, refused.
Result<> StageEncodedPng(AtomicFile& file, const std::string& png);

}  // namespace stlprep
