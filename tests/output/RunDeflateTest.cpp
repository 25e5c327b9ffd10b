// The run deflater read back by zlib's own inflater: runs of every length
// about the copy limits, long runs past the check's modulus, and a fixed-seed
// stream of mixed runs; the bytes and the Adler-32 check must both hold.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "output/RunDeflate.h"

namespace stlprep {
namespace {

using Runs = std::vector<std::pair<std::uint8_t, std::size_t>>;

std::vector<std::uint8_t> Expanded(const Runs& runs) {
  std::vector<std::uint8_t> bytes;
  for (auto [value, length] : runs) bytes.insert(bytes.end(), length, value);
  return bytes;
}

std::string Deflated(const Runs& runs) {
  std::string stream;
  RunDeflate deflate(stream);
  for (auto [value, length] : runs) deflate.Add(value, length);
  deflate.Finish();
  return stream;
}

// zlib's inflater checks the stream, its end and its Adler-32 check.
void ExpectInflatesTo(const std::string& stream, const std::vector<std::uint8_t>& expected) {
  std::vector<std::uint8_t> inflated(expected.size() + 16);
  uLongf size = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                       static_cast<uLong>(stream.size())),
            Z_OK);
  inflated.resize(size);
  ASSERT_EQ(inflated.size(), expected.size());
  EXPECT_TRUE(inflated == expected) << "the bytes differ";
}

TEST(RunDeflate, RunsAboutTheCopyLimitsInflateExactly) {
  // A run is a literal, then copies of 3..258 bytes, then literals for 1 or 2.
  for (std::size_t length :
       {1u, 2u, 3u, 4u, 5u, 11u, 130u, 257u, 258u, 259u, 260u, 261u, 262u, 516u, 517u, 518u, 519u}) {
    SCOPED_TRACE(length);
    for (std::uint8_t value : {std::uint8_t{0}, std::uint8_t{255}}) {
      const Runs runs = {{value, length}, {static_cast<std::uint8_t>(255 - value), 2}, {value, length}};
      ExpectInflatesTo(Deflated(runs), Expanded(runs));
    }
  }
}

TEST(RunDeflate, EmptyStreamAndEmptyRunsInflate) {
  ExpectInflatesTo(Deflated({}), {});
  const Runs runs = {{0, 0}, {255, 3}, {255, 0}, {0, 0}, {255, 4}, {0, 1}};
  ExpectInflatesTo(Deflated(runs), Expanded(runs));
}

// Runs longer than twice the modulus wrap every part of the check's sums.
TEST(RunDeflate, LongRunsKeepTheCheck) {
  const Runs runs = {{255, 200000}, {0, 131042}, {255, 131043}, {0, 1}, {255, 4004001}};
  ExpectInflatesTo(Deflated(runs), Expanded(runs));
}

TEST(RunDeflate, MixedRunsFromAFixedSeedInflate) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> shortLength(1, 12);
  std::uniform_int_distribution<int> longLength(1, 3000);
  Runs runs;
  for (int i = 0; i < 4000; ++i) {
    const std::uint8_t value = (random() & 1) ? 255 : 0;  // equal neighbours merge into one run
    runs.emplace_back(value, static_cast<std::size_t>(i % 3 == 0 ? longLength(random) : shortLength(random)));
  }
  ExpectInflatesTo(Deflated(runs), Expanded(runs));
}

}  // namespace
}  // namespace stlprep
