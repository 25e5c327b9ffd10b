// Whether the pixel code takes its SSE2 paths: where the processor has SSE2,
// unless the build asks for the plain loops beside them (STLPREP_SCALAR_PIXELS).
#pragma once

// The plain loops are what a processor without SSE2 runs; the scalar build
// compiles and tests them on one that has it.
#if defined(__SSE2__) && !defined(STLPREP_SCALAR_PIXELS)
#define STLPREP_PIXELS_SSE2 1
#include <emmintrin.h>
#else
#define STLPREP_PIXELS_SSE2 0
#endif
