// A colour as a pixel, and one pixel value stored over a stretch of a pixel
// row, or over the pixels of it a mask picks, four pixels a store where the
// processor has SSE2: what drawing a stretch of points costs.
#pragma once

#include <cstdint>

#include "preview/DrawingSurface.h"
#include "preview/PixelSse2.h"

namespace stlprep {

// A colour as a pixel of the surface: opaque, the colour's 24 bits below.
inline constexpr std::uint32_t kOpaque = 0xFF000000;
inline constexpr std::uint32_t kColourBits = 0xFFFFFF;
inline std::uint32_t PixelOf(Colour colour) { return kOpaque | (colour & kColourBits); }

// Pixels from..to - 1 all become `pixel`. The compiler does not turn such a
// loop into wide stores by itself, so the wide stores are spelled out.
inline void FillPixels(std::uint32_t* from, std::uint32_t* to, std::uint32_t pixel) {
#if STLPREP_PIXELS_SSE2
  const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
  for (; to - from >= 4; from += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
#endif
  for (; from < to; ++from) *from = pixel;
}

// Pixels from..to - 1 whose mask, read from `mask` on, is all ones become
// `pixel`; those whose mask is 0 stay. No branch per pixel: where the picked
// pixels alternate with the others a branch would be mispredicted half the
// time.
inline void FillMaskedPixels(std::uint32_t* from, std::uint32_t* to, const std::uint32_t* mask,
                             std::uint32_t pixel) {
#if STLPREP_PIXELS_SSE2
  const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
  for (; to - from >= 4; from += 4, mask += 4) {
    auto* const at = reinterpret_cast<__m128i*>(from);
    const __m128i picked = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
    _mm_storeu_si128(
        at, _mm_or_si128(_mm_and_si128(picked, four), _mm_andnot_si128(picked, _mm_loadu_si128(at))));
  }
#endif
  for (; from < to; ++from, ++mask) *from = (pixel & *mask) | (*from & ~*mask);
}

}  // namespace stlprep
