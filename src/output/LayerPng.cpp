// The PNG container written by hand around one zlib stream: signature, IHDR,
// one IDAT, IEND. The rows reach the deflater as runs, so neither a byte per
// cell nor a pass over every cell is ever made.
#include "output/LayerPng.h"

#include "output/AtomicFile.h"
#include "output/PngChunks.h"
#include "output/RunDeflate.h"
#include "slicing/BitLayer.h"

namespace stlprep {
namespace {

// Every row as its filter byte and one byte a cell, handed on a run at a time.
void AppendImageData(std::string& out, int columns, int rows, const RowRunVisitor& rowRuns) {
  RunDeflate deflate(out);
  for (int y = 0; y < rows; ++y) {
    deflate.Add(kPngNoFilter, 1);
    int next = 0;  // the first cell not yet handed on
    rowRuns(y, [&](int firstX, int lastX) {
      deflate.Add(kPngEmpty, static_cast<std::size_t>(firstX - next));
      deflate.Add(kPngFilled, static_cast<std::size_t>(lastX - firstX + 1));
      next = lastX + 1;
    });
    deflate.Add(kPngEmpty, static_cast<std::size_t>(columns - next));
  }
  deflate.Finish();
}

}  // namespace

std::string EncodeRunsPng(int columns, int rows, const RowRunVisitor& rowRuns) {
  if (columns < 1 || rows < 1) return {};
  std::string png = GreyPngStart(columns, rows);
  const std::size_t data = OpenChunk(png, "IDAT");
  AppendImageData(png, columns, rows, rowRuns);
  CloseChunk(png, data);
  AppendPngEnd(png);
  return png;
}

std::string EncodeLayerPng(const BitLayer& layer) {
  return EncodeRunsPng(layer.Columns(), layer.Rows(),
                       [&layer](int y, const auto& run) { layer.ForEachRun(y, run); });
}

std::string NoCells(const std::string& path) {
  return "cannot write " + path + ": the layer has no cells to show";
}

std::string StageEncodedPng(AtomicFile& file, const std::string& png) {
  if (png.empty()) return NoCells(file.Path());
  return WriteAndClose(file, png);
}

// No temporary is made for a layer without cells.
std::string WriteEncodedPng(const std::string& path, const std::string& png) {
  if (png.empty()) return NoCells(path);
  return WriteFileAtomically(path, png);
}

}  // namespace stlprep
