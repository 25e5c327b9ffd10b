// Image rows from top to bottom, each taking the layer row the placement and
// the mirror put there: its runs moved by the placement, and for a mirror in
// X reversed and flipped about the display's middle, then cut to the display.
// Every empty stretch, across rows too, reaches the deflater as one run.
#include "output/FramePng.h"

#include <algorithm>
#include <span>

#include "output/LayerFrame.h"
#include "output/PngChunks.h"
#include "output/RunDeflate.h"
#include "slicing/LayerRuns.h"

namespace stlprep {
namespace {

// The layer row shown in image row `imageRow` (0 the top); may lie outside the layer.
int LayerRowAt(const LayerFrame& frame, int imageRow) {
  const int fromBottom = frame.mirrorY ? imageRow : frame.height - 1 - imageRow;
  return fromBottom - frame.bottom;
}

// One image row: the filter byte, then the display's columns.
class ImageRow {
 public:
  ImageRow(RunDeflate& deflate, int width) : deflate_(deflate), width_(width) {
    deflate_.Add(kPngNoFilter, 1);
  }
  // Display columns first..last filled; runs come left to right.
  void Fill(int first, int last) {
    first = std::max(first, next_);
    last = std::min(last, width_ - 1);
    if (first > last) return;
    deflate_.Add(kPngEmpty, static_cast<std::size_t>(first - next_));
    deflate_.Add(kPngFilled, static_cast<std::size_t>(last - first + 1));
    next_ = last + 1;
  }
  // The empty columns right of the last run.
  void End() { deflate_.Add(kPngEmpty, static_cast<std::size_t>(width_ - next_)); }

 private:
  RunDeflate& deflate_;
  int width_;
  int next_ = 0;  // the first display column not yet handed on
};

void AddRowRuns(const LayerFrame& frame, std::span<const CellRun> runs, ImageRow& row) {
  if (!frame.mirrorX) {
    for (const CellRun& run : runs) row.Fill(frame.left + run.first, frame.left + run.last);
    return;
  }
  const int flip = frame.width - 1 - frame.left;  // cell x lands on display column flip - x
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) row.Fill(flip - run->last, flip - run->first);
}

void AppendImageData(std::string& out, const LayerFrame& frame, const LayerRuns& layer) {
  RunDeflate deflate(out);
  for (int imageRow = 0; imageRow < frame.height; ++imageRow) {
    ImageRow row(deflate, frame.width);
    AddRowRuns(frame, layer.Row(LayerRowAt(frame, imageRow)), row);
    row.End();
  }
  deflate.Finish();
}

}  // namespace

std::string EncodeFramePng(const LayerFrame& frame, const LayerRuns& layer) {
  if (frame.width < 1 || frame.height < 1) return {};
  std::string png = GreyPngStart(frame.width, frame.height);
  AppendPixelSize(png, frame.pixelX, frame.pixelY);
  const std::size_t data = OpenChunk(png, "IDAT");
  AppendImageData(png, frame, layer);
  CloseChunk(png, data);
  AppendPngEnd(png);
  png.shrink_to_fit();  // a job keeps its thousands of images until its archive is written
  return png;
}

}  // namespace stlprep
