// The PNG container written by hand around one zlib stream: signature, IHDR,
// one IDAT, IEND. The rows reach the deflater as runs, so neither a byte per
// cell nor a pass over every cell is ever made.
#include "output/LayerPng.h"

#include "output/AtomicFile.h"
#include "output/PngChunks.h"
#include "output/RunDeflate.h"
#include "slicing/LayerRuns.h"

namespace stlprep {
namespace {

// Every row as its filter byte and one byte a cell, handed on a run at a time.
void AppendImageData(std::string& out, const LayerRuns& layer) {
  RunDeflate deflate(out);
  for (int y = 0; y < layer.Rows(); ++y) {
    deflate.Add(kPngNoFilter, 1);
    int next = 0;  // the first cell not yet handed on
    for (const CellRun& run : layer.Row(y)) {
      deflate.Add(kPngEmpty, static_cast<std::size_t>(run.first - next));
      deflate.Add(kPngFilled, static_cast<std::size_t>(run.Length()));
      next = run.last + 1;
    }
    deflate.Add(kPngEmpty, static_cast<std::size_t>(layer.Columns() - next));
  }
  deflate.Finish();
}

}  // namespace

std::string EncodeLayerPng(const LayerRuns& layer) {
  if (layer.Columns() < 1 || layer.Rows() < 1) return {};
  std::string png = GreyPngStart(layer.Columns(), layer.Rows());
  const std::size_t data = OpenChunk(png, "IDAT");
  AppendImageData(png, layer);
  CloseChunk(png, data);
  AppendPngEnd(png);
  return png;
}

Result<> StageEncodedPng(AtomicFile& file, const std::string& png) {
  if (png.empty()) {
    return OfFile(file.Path(),
                  {"в слое нет клеток, изображение не из чего сделать", "the layer has no cells to show"});
  }
  return WriteAndClose(file, png);
}

}  // namespace stlprep
