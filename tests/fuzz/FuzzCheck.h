// What the fuzz targets need besides the system: a check that ends the run
// as a crash the fuzzer keeps, and the entry point every target defines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Called by libFuzzer, or by the corpus replay in ordinary builds, once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace stlprep::fuzz {

// Ends the process when a property fails, saying which: the fuzzer then keeps
// the input that broke it, and the replay test fails.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  std::abort();
}

}  // namespace stlprep::fuzz
