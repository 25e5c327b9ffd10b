// A zlib stream of a two-tone image's bytes, encoded straight from their runs:
// the cost is bounded by the runs and by a symbol per 258 bytes, not by bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stlprep {

// One dynamic deflate block (RFC 1951) inside a zlib wrapper (RFC 1950),
// whose code is made for long runs of 0 and 255: a run is its first byte as a
// literal, then copies of the byte before, 258 bytes a copy where it can. Any
// inflater reads it back.
class RunDeflate {
 public:
  // Appends the stream to `out` as it goes; the header now.
  explicit RunDeflate(std::string& out);

  // `length` bytes of `value`, which is 0 or 255, after those added so far.
  void Add(std::uint8_t value, std::size_t length);
  // Ends the block and appends the check of every byte added. Call once.
  void Finish();

 private:
  void PutBits(std::uint64_t bits, int count);
  void EmitRun();
  void AddToCheck(std::uint8_t value, std::size_t length);

  std::string& out_;
  std::uint64_t pendingBits_ = 0;
  int pendingCount_ = 0;
  std::uint8_t runValue_ = 0;
  std::size_t runLength_ = 0;
  std::uint32_t checkSum_ = 1;        // Adler-32: the sum of the bytes plus one
  std::uint32_t checkSumOfSums_ = 0;  // and the sum of those sums
};

}  // namespace stlprep
