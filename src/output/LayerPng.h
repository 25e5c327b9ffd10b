// A finished layer as an 8-bit greyscale PNG in memory, encoded straight from
// its bit rows: 255 for a filled cell, 0 for an empty one, row y as grid row y.
#pragma once

#include <functional>
#include <string>

#include "model/Result.h"

namespace stlprep {

class AtomicFile;
class BitLayer;

// Hands `run(firstX, lastX)` each run of filled cells of row y, left to right.
using RowRunVisitor = std::function<void(int y, const std::function<void(int firstX, int lastX)>& run)>;

// A layer of `columns` x `rows` cells given by its runs, encoded as the PNG
// EncodeLayerPng makes, so that a layer kept as runs gives the same file.
std::string EncodeRunsPng(int columns, int rows, const RowRunVisitor& rowRuns);

// The whole file: one image of Columns() x Rows() pixels, unfiltered rows
// deflated in one stream. Reads only the layer, so threads may encode
// different layers at once. Empty when the layer has no cells to show (no
// columns or no rows), which a PNG cannot hold.
std::string EncodeLayerPng(const BitLayer& layer);

// Writes a file EncodeLayerPng gave, whole or not at all; an empty `png` is a
// layer without cells, refused.
Result<> WriteEncodedPng(const std::string& path, const std::string& png);
// The same up to the file's Commit: written under its temporary name and
// closed, so that the file appears when committed.
Result<> StageEncodedPng(AtomicFile& file, const std::string& png);

}  // namespace stlprep
