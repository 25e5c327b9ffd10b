// One pixel value stored over a stretch of a pixel row, four pixels a store
// where the processor has SSE2: what drawing a stretch of points costs.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stlprep {

// Pixels from..to - 1 all become `pixel`. The compiler does not turn such a
// loop into wide stores by itself, so the wide stores are spelled out.
inline void FillPixels(std::uint32_t* from, std::uint32_t* to, std::uint32_t pixel) {
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
  for (; to - from >= 4; from += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
#endif
  for (; from < to; ++from) *from = pixel;
}

}  // namespace stlprep
