// The pixel surface's lines on raw bytes: a surface of up to 48 x 48 pixels,
// any rectangle, any float ends. Each line sets the same pixels drawn either
// way, at most one a column or a row, nothing for a non-finite end, and
// those of the plain walk wherever its ends are near enough to walk as they
// are; outlines set what their edges' lines set.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "preview/FarEnds.h"
#include "preview/RasterSurface.h"
#include "support/PlainLineWalk.h"

namespace stlprep::fuzz {
namespace {

constexpr int kMostPixels = 48;
constexpr std::size_t kMostLines = 32;
constexpr Colour kInk = 0x102030;

// Reads the input from the front; past its end, zeros.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Next() {
    unsigned char raw[sizeof(T)] = {};
    const std::size_t taken = std::min(sizeof(T), size_ - std::min(size_, offset_));
    if (taken > 0) std::memcpy(raw, data_ + offset_, taken);
    offset_ += sizeof(T);
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
  std::size_t Left() const { return size_ > offset_ ? size_ - offset_ : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

struct LineEnds {
  float x1, y1, x2, y2;
};

constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

std::size_t Inked(const RasterSurface& surface) {
  return static_cast<std::size_t>(std::count_if(surface.Pixels().begin(), surface.Pixels().end(),
                                                [](std::uint32_t pixel) { return pixel != kWhitePixel; }));
}

// The plain walk's pixels for the line, on a surface of the same size and map.
std::vector<std::uint32_t> PlainPixels(const RasterSurface& surface, PixelPoint from, PixelPoint to) {
  std::vector<std::uint32_t> pixels(surface.Pixels().size(), kWhitePixel);
  const auto cell = [](double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate)); };
  support::PlainLineWalk(cell(from.column), cell(from.row), cell(to.column), cell(to.row), surface.Width(),
                         surface.Height(), [&](int column, int row) {
                           pixels[static_cast<std::size_t>(row) * surface.Width() + column] =
                               0xFF000000u | kInk;
                         });
  return pixels;
}

void CheckLine(RasterSurface& forwards, RasterSurface& backwards, const LineEnds& line) {
  forwards.Cls();
  backwards.Cls();
  forwards.Line(line.x1, line.y1, line.x2, line.y2, kInk);
  backwards.Line(line.x2, line.y2, line.x1, line.y1, kInk);
  Require(forwards.Pixels() == backwards.Pixels(), "a line sets the same pixels drawn either way");
  const std::size_t inked = Inked(forwards);
  Require(inked <= static_cast<std::size_t>(std::max(forwards.Width(), forwards.Height())),
          "a line sets at most one pixel a column or a row");
  const PixelMap& map = forwards.Mapping();
  const PixelPoint from{map.Column(line.x1), map.Row(line.y1)}, to{map.Column(line.x2), map.Row(line.y2)};
  const double columns = forwards.Width(), rows = forwards.Height();
  if (!std::isfinite(from.column) || !std::isfinite(from.row) || !std::isfinite(to.column) ||
      !std::isfinite(to.row)) {
    Require(inked == 0, "a line with a non-finite end sets nothing");
  } else if (!IsFar(from, columns, rows) && !IsFar(to, columns, rows)) {
    Require(forwards.Pixels() == PlainPixels(forwards, from, to), "a near line sets the plain walk's pixels");
  }
}

// Triangles from the lines' ends, drawn as outlines and as their edges.
void CheckOutlines(RasterSurface& outlined, RasterSurface& edges, const std::vector<LineEnds>& lines) {
  std::vector<Triangle> triangles;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineEnds& next = lines[(i + 1) % lines.size()];
    triangles.push_back({{{lines[i].x1, lines[i].y1}, {lines[i].x2, lines[i].y2}, {next.x1, next.y1}}});
  }
  outlined.Cls();
  edges.Cls();
  outlined.Outlines(triangles, kInk);
  for (const auto& [a, b, c] : triangles) {
    edges.Line(a.x, a.y, b.x, b.y, kInk);
    edges.Line(b.x, b.y, c.x, c.y, kInk);
    edges.Line(c.x, c.y, a.x, a.y, kInk);
  }
  Require(outlined.Pixels() == edges.Pixels(), "outlines set what their edges' lines set");
}

}  // namespace
}  // namespace stlprep::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stlprep;
  using namespace stlprep::fuzz;
  Bytes bytes(data, size);
  const int width = bytes.Next<std::uint8_t>() % (kMostPixels + 1);
  const int height = bytes.Next<std::uint8_t>() % (kMostPixels + 1);
  double rectangle[4];
  for (double& corner : rectangle) corner = bytes.Next<double>();
  std::vector<LineEnds> lines;
  while (bytes.Left() > 0 && lines.size() < kMostLines) {
    lines.push_back({bytes.Next<float>(), bytes.Next<float>(), bytes.Next<float>(), bytes.Next<float>()});
  }
  RasterSurface first(width, height), second(width, height);
  first.Scale(rectangle[0], rectangle[1], rectangle[2], rectangle[3]);
  second.Scale(rectangle[0], rectangle[1], rectangle[2], rectangle[3]);
  for (const LineEnds& line : lines) CheckLine(first, second, line);
  if (!lines.empty()) CheckOutlines(first, second, lines);
  return 0;
}
