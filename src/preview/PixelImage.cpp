// The pixel image: the user rectangle mapped so that its far borders stay
// outside, plotting, filling all or only what was drawn, and drafts made
// see-through and laid over.
#include "preview/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "preview/PixelFill.h"
#include "preview/PixelSse2.h"

namespace stlprep {
namespace {

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A side of zero length becomes one user unit about its centre, so the map
// never divides by zero.
void WidenIfFlat(double& first, double& second) {
  if (first == second) {
    const double centre = first;
    first = centre - 0.5;
    second = centre + 0.5;
  }
}

// Pixels per user unit from `first` to `second`, so that mapping a point is
// one multiplication. The factor is nudged away from zero until `second`
// itself maps to `pixels`: a point on or beyond the far border then stays
// outside whatever the rounding.
double PixelsPerUnit(int pixels, double first, double second) {
  const double span = second - first;
  double factor = pixels / span;
  const double away =
      factor > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  while (span * factor < pixels) factor = std::nextafter(factor, away);
  return factor;
}

PixelMap MapOf(int width, int height, double x1, double y1, double x2, double y2) {
  WidenIfFlat(x1, x2);
  WidenIfFlat(y1, y2);
  return {x1, y1, PixelsPerUnit(width, x1, x2), PixelsPerUnit(height, y1, y2)};
}

// Pixels from..end - 1 of the draft laid over those of the picture: a
// see-through pixel is 0, so the old pixel is kept by an OR with it masked by
// whether the draft's is 0, no branch, four pixels at a time; sixteen
// see-through pixels in a row are passed over without a store.
void LayOverPixels(const std::uint32_t* drawn, std::uint32_t* pixel, std::size_t from, std::size_t end) {
  static_assert(PixelImage::kSeeThroughPixel == 0);
  std::size_t i = from;
#if STLPREP_PIXELS_SSE2
  const auto load = [](const std::uint32_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const auto layFour = [&](std::size_t at, __m128i over) {
    const __m128i keep = _mm_cmpeq_epi32(over, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + at),
                     _mm_or_si128(over, _mm_and_si128(load(pixel + at), keep)));
  };
  for (; i + 16 <= end; i += 16) {
    const __m128i a = load(drawn + i), b = load(drawn + i + 4), c = load(drawn + i + 8),
                  d = load(drawn + i + 12);
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF) continue;
    layFour(i, a);
    layFour(i + 4, b);
    layFour(i + 8, c);
    layFour(i + 12, d);
  }
  for (; i + 4 <= end; i += 4) layFour(i, load(drawn + i));
#endif
  for (; i < end; ++i) {
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>(drawn[i] == PixelImage::kSeeThroughPixel);
    pixel[i] = drawn[i] | (pixel[i] & keep);
  }
}

}  // namespace

PixelImage::PixelImage(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      map_(MapOf(width_, height_, 0, 0, width_, height_)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBackgroundPixel) {}

PixelImage::PixelImage(int width, int height, const PixelMap& map) : PixelImage(width, height) { map_ = map; }

Colour PixelImage::PixelAt(int column, int row) const {
  assert(column >= 0 && column < width_ && row >= 0 && row < height_);
  return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)] &
         kColourBits;
}

void PixelImage::MapUserRectangle(double x1, double y1, double x2, double y2) {
  if (AllFinite({x1, y1, x2, y2})) map_ = MapOf(width_, height_, x1, y1, x2, y2);
}

void PixelImage::FillAll(std::uint32_t pixel) {
  const auto byte = static_cast<unsigned char>(pixel & 0xFF);
  assert(pixel == 0x01010101u * byte);
  const PixelBox box = pixel == ground_ ? drawn_ : PixelBox{0, 0, width_ - 1, height_ - 1};
  ground_ = pixel;
  drawn_ = {};
  FillBox(pixels_.data(), width_, box, byte);
}

PixelImage::PixelBox PixelImage::Grown(const PixelBox& drawn, const PixelBox& box, int width, int height) {
  const PixelBox cut{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width - 1),
                     std::min(box.bottom, height - 1)};
  if (cut.Empty()) return drawn;
  if (drawn.Empty()) return cut;
  return {std::min(drawn.left, cut.left), std::min(drawn.top, cut.top), std::max(drawn.right, cut.right),
          std::max(drawn.bottom, cut.bottom)};
}

void PixelImage::DrewWithin(const PixelBox& box) { drawn_ = Grown(drawn_, box, width_, height_); }

// Outside its drawn box a draft last filled see-through is see-through; one
// filled otherwise may hold drawn pixels anywhere.
void PixelImage::LayOver(const PixelImage& draft) {
  assert(draft.width_ == width_ && draft.height_ == height_);
  const PixelBox box =
      draft.ground_ == kSeeThroughPixel ? draft.drawn_ : PixelBox{0, 0, width_ - 1, height_ - 1};
  if (box.Empty()) return;
  DrewWithin(box);
  const auto width = static_cast<std::size_t>(width_);
  for (int row = box.top; row <= box.bottom; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * width;
    LayOverPixels(draft.pixels_.data(), pixels_.data(), start + static_cast<std::size_t>(box.left),
                  start + static_cast<std::size_t>(box.right) + 1);
  }
}

void PixelImage::SwapImage(PixelImage& other) {
  assert(other.width_ == width_ && other.height_ == height_);
  pixels_.swap(other.pixels_);
  std::swap(ground_, other.ground_);
  std::swap(drawn_, other.drawn_);
}

}  // namespace stlprep
