// Zeroed room on both sides of the size from which it is mapped: it reads as
// zeros, takes writes to its last byte, and goes back the way it came.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/ZeroPages.h"
#include "model/ZeroRoom.h"

namespace stlprep {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

class ZeroRoomSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ZeroRoomSizes, ReadsAsZerosAndGoesBackWhole) {
  const std::size_t bytes = GetParam();
  // Room of the same size, dirtied and freed first, so that an allocator
  // handing it out again uncleared shows.
  for (int round = 0; round < 2; ++round) {
    auto* room = static_cast<unsigned char*>(ZeroRoom(bytes));
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(std::all_of(room, room + bytes, [](unsigned char b) { return b == 0; }));
    std::memset(room, 0xAB, bytes);
    FreeZeroRoom(room, bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(AroundTheMappedSize, ZeroRoomSizes,
                         ::testing::Values(std::size_t{0}, std::size_t{16}, kMiB - 2, kMiB, kMiB + 2,
                                           8 * kMiB + 4096 + 2));

TEST(ZeroedTable, GrownAcrossTheMappedSizeKeepsItsValuesAndZeroesTheRest) {
  ZeroedTable<std::int16_t> table(kMiB / 4);
  table.back() = 7;
  table.resize(kMiB);  // from calloc'd room to mapped room
  EXPECT_EQ(table[kMiB / 4 - 1], 7);
  EXPECT_TRUE(std::all_of(table.begin() + kMiB / 4, table.end(), [](std::int16_t v) { return v == 0; }));
  table = ZeroedTable<std::int16_t>(16);  // and back
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](std::int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace stlprep
