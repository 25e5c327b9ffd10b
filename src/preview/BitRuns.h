// Runs of set bits in a row of 64-bit words, bit c of the row being bit
// c % 64 of word c / 64: how grids of points and layers are read.
#pragma once

#include <bit>
#include <cstdint>

namespace stlprep {

// The first bit at or after `from` whose value differs from flip's (all
// clear: the first set bit; all set: the first clear one), or `count`.
inline int NextBitUnlike(const std::uint64_t* words, int from, int count, std::uint64_t flip) {
  if (from >= count) return count;
  int word = from / 64;
  const int lastWord = (count - 1) / 64;
  std::uint64_t bits = (words[word] ^ flip) & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word > lastWord) return count;
    bits = words[word] ^ flip;
  }
  const int found = word * 64 + std::countr_zero(bits);
  return found < count ? found : count;
}

// f(first, last) for each run of set bits among bits 0..count - 1, both ends
// included, from left to right; bits from count on are not looked at.
template <class F>
void ForEachBitRun(const std::uint64_t* words, int count, F f) {
  for (int first = NextBitUnlike(words, 0, count, 0); first < count;) {
    const int end = NextBitUnlike(words, first, count, ~std::uint64_t{0});
    f(first, end - 1);
    first = NextBitUnlike(words, end, count, 0);
  }
}

// The highest set bit among bits lo..hi (lo <= hi), or -1; no other word is
// read.
inline int HighestSetBitIn(const std::uint64_t* words, int lo, int hi) {
  const int loWord = lo / 64;
  int word = hi / 64;
  std::uint64_t bits = words[word] & (~std::uint64_t{0} >> (63 - hi % 64));
  for (;;) {
    if (word == loWord) bits &= ~std::uint64_t{0} << (lo % 64);
    if (bits != 0) return word * 64 + 63 - std::countl_zero(bits);
    if (word == loWord) return -1;
    bits = words[--word];
  }
}

}  // namespace stlprep
