// The pile's draft in codes: drawn by the pile's rasterisers or point by
// point, and laid over by expanding each code to its colour.
#include "preview/PileDraft.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>

#include "preview/GridRuns.h"
#include "preview/PileRaster.h"
#include "preview/PixelFill.h"
#include "preview/PixelSse2.h"

namespace stlprep {
namespace {

// What a draft's byte holds: no point, the grid's colour, its run-end colour.
constexpr char8_t kSeeThroughCode = 0, kBodyCode = 1, kEndCode = 2;

// Pixels from..end - 1 of the draft's codes laid over those of the picture:
// a see-through code keeps the old pixel, the others become their colours;
// sixteen see-through codes in a row are passed over without a store. The
// table of colours has a slot for every value two bits hold, so no code
// reads past it.
void LayOverCodes(const char8_t* codes, std::uint32_t* pixel, std::size_t from, std::size_t end,
                  std::uint32_t body, std::uint32_t runEnd) {
  std::size_t i = from;
#if STLPREP_PIXELS_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i bodyCode = _mm_set1_epi32(kBodyCode), endCode = _mm_set1_epi32(kEndCode);
  const __m128i bodyFour = _mm_set1_epi32(static_cast<int>(body));
  const __m128i endFour = _mm_set1_epi32(static_cast<int>(runEnd));
  const auto layFour = [&](std::size_t at, __m128i four) {
    const __m128i over = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi32(four, bodyCode), bodyFour),
                                      _mm_and_si128(_mm_cmpeq_epi32(four, endCode), endFour));
    const __m128i keep = _mm_cmpeq_epi32(four, zero);
    auto* const to = reinterpret_cast<__m128i*>(pixel + at);
    _mm_storeu_si128(to, _mm_or_si128(over, _mm_and_si128(_mm_loadu_si128(to), keep)));
  };
  for (; i + 16 <= end; i += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, zero)) == 0xFFFF) continue;
    const __m128i low = _mm_unpacklo_epi8(sixteen, zero), high = _mm_unpackhi_epi8(sixteen, zero);
    layFour(i, _mm_unpacklo_epi16(low, zero));
    layFour(i + 4, _mm_unpackhi_epi16(low, zero));
    layFour(i + 8, _mm_unpacklo_epi16(high, zero));
    layFour(i + 12, _mm_unpackhi_epi16(high, zero));
  }
#endif
  const std::uint32_t colours[4] = {0, body, runEnd, 0};
  static_assert(kSeeThroughCode == 0 && kBodyCode == 1 && kEndCode == 2);
  for (; i < end; ++i) {
    const char8_t code = codes[i];
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>(code == kSeeThroughCode);
    pixel[i] = colours[code & 3] | (pixel[i] & keep);
  }
}

}  // namespace

PileDraft::PileDraft(int width, int height, const PixelMap& map)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      map_(map),
      codes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kSeeThroughCode) {}

void PileDraft::MakeSeeThrough() {
  PixelImage::FillBox(codes_.data(), width_, drawn_, kSeeThroughCode);
  drawn_ = {};
}

// A grid the pile's rasterisers do not take is drawn as its runs' points
// would be plotted, so that the codes end as the pixels would.
void PileDraft::Draw(const PointGrid& grid) {
  assert(drawn_.Empty());
  bodyPixel_ = PixelOf(grid.colour);
  endPixel_ = PixelOf(grid.runEndColour);
  const PileCanvas<char8_t> canvas{codes_.data(), width_, height_, map_, kBodyCode, kEndCode};
  const std::optional<PixelImage::PixelBox> box = DrawPileCodes(canvas, tables_, grid);
  if (box) {
    drawn_ = PixelImage::Grown(drawn_, *box, width_, height_);
  } else {
    DrawPointByPoint(grid);
  }
}

void PileDraft::DrawPointByPoint(const PointGrid& grid) {
  ForEachRunOfGrid(grid, [&](const PointRun& run) {
    // Where the two colours are one, either code stands for it.
    const char8_t code = run.colour == grid.runEndColour ? kEndCode : kBodyCode;
    for (int k = 0; k < run.count; ++k) {
      const std::ptrdiff_t at = map_.IndexOf(PointOfRun(run, k), width_, height_);
      if (at >= 0) codes_[static_cast<std::size_t>(at)] = code;
    }
  });
  drawn_ = {0, 0, width_ - 1, height_ - 1};
}

void PileDraft::LayOverOn(PixelImage& picture) const {
  assert(picture.Width() == width_ && picture.Height() == height_);
  if (drawn_.Empty()) return;
  picture.DrewWithin(drawn_);
  std::uint32_t* const pixels = picture.PixelsToDraw();
  const auto width = static_cast<std::size_t>(width_);
  for (int row = drawn_.top; row <= drawn_.bottom; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * width;
    LayOverCodes(codes_.data(), pixels, start + static_cast<std::size_t>(drawn_.left),
                 start + static_cast<std::size_t>(drawn_.right) + 1, bodyPixel_, endPixel_);
  }
}

}  // namespace stlprep
