// The storage of a facet table: room kept when it suffices, taken afresh when
// it does not, facet 0 zero, and two tables swapped whole.
#include <gtest/gtest.h>

#include "model/FacetTable.h"

namespace stlprep {
namespace {

// Exercises a facet table's storage through Reserve, ReserveZeroed and Swap. Capacity is the
// highest facet number there is room for, -1 before the first Reserve, and facet 0 has a slot of
// its own besides. Values written to high-numbered facets serve as marks that show whether storage
// was kept, cleared or exchanged.
TEST(FacetTable, KeepsItsRoomAndValuesWhenLargeEnough) {
  FacetTable table;
  EXPECT_EQ(table.Capacity(), -1);
  ASSERT_TRUE(table.Reserve(10));
  EXPECT_EQ(table.Capacity(), 10);
  table.Vertices(10)[8] = 3.5f;
  table.Normal(10)[2] = -1.0f;
  // Held across the next Reserve: an unchanged address shows that asking for 4 facets with room
  // for 10 does not move the storage.
  const float* vertices = table.Vertices(1);

  ASSERT_TRUE(table.Reserve(4));
  EXPECT_EQ(table.Capacity(), 10);
  EXPECT_EQ(table.Vertices(1), vertices);
  EXPECT_EQ(table.Vertices(10)[8], 3.5f);
  EXPECT_EQ(table.Normal(10)[2], -1.0f);

  ASSERT_TRUE(table.Reserve(11));
  EXPECT_EQ(table.Capacity(), 11);
}

TEST(FacetTable, FacetZeroIsZeroAndZeroedRoomIsZeroThroughout) {
  FacetTable table;
  ASSERT_TRUE(table.Reserve(3));
  for (int value = 0; value < 9; ++value) EXPECT_EQ(table.Vertices(0)[value], 0.0f) << value;
  for (int value = 0; value < 3; ++value) EXPECT_EQ(table.Normal(0)[value], 0.0f) << value;
  EXPECT_EQ(table.Vertices(1), table.Vertices(0) + 9) << "vertices side by side, nine a facet";
  EXPECT_EQ(table.Normal(1), table.Normal(0) + 3);

  table.Vertices(2)[4] = 7.0f;
  table.Normal(3)[1] = 7.0f;
  // There is already room for 3 facets, so the call has no need to grow and must still wipe the
  // two 7s.
  ASSERT_TRUE(table.ReserveZeroed(3));
  for (int facet = 0; facet <= 3; ++facet) {
    for (int value = 0; value < 9; ++value) EXPECT_EQ(table.Vertices(facet)[value], 0.0f) << facet;
    for (int value = 0; value < 3; ++value) EXPECT_EQ(table.Normal(facet)[value], 0.0f) << facet;
  }
}

TEST(FacetTable, SwapExchangesRoomAndValues) {
  FacetTable small, large;
  ASSERT_TRUE(small.Reserve(2));
  ASSERT_TRUE(large.Reserve(20));
  small.Vertices(2)[0] = 1.0f;
  large.Normal(20)[0] = 2.0f;
  small.Swap(large);
  EXPECT_EQ(small.Capacity(), 20);
  EXPECT_EQ(large.Capacity(), 2);
  // Facet 20 is within range for `small` only because the room moved along with the values.
  EXPECT_EQ(small.Normal(20)[0], 2.0f);
  EXPECT_EQ(large.Vertices(2)[0], 1.0f);
}

}  // namespace
}  // namespace stlprep
