// Storing a facet's normal: which normals are mended from the vertex order
// and how, and that every other normal is kept bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "model/FacetStore.h"
#include "model/FacetTable.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// Runs StoreNormal on a single facet and checks the three values it leaves in the table. Stored
// puts nine vertex values and a given normal through it; the list of cases then separates normals
// that must be recomputed from those that must pass through unchanged. A last test holds a
// recomputed normal against support::FaceNormal.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Vertices = std::array<float, 9>;

// A facet in the plane z = 1 whose vertex order faces +z.
constexpr Vertices kUpward = {0, 0, 1, 4, 0, 1, 0, 3, 1};

// Comparing bits tells -0 from +0, which == calls equal.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The normal StoreNormal leaves for facet 1 with these vertices.
std::array<float, 3> Stored(const Vertices& vertices, std::array<float, 3> normal) {
  FacetTable table;
  EXPECT_TRUE(table.Reserve(1));
  // Besides the normal, StoreNormal gets only the table and the facet number, so the vertices must
  // be in place before the call.
  std::copy(vertices.begin(), vertices.end(), table.Vertices(1));
  StoreNormal(table, 1, normal);
  return {table.Normal(1)[0], table.Normal(1)[1], table.Normal(1)[2]};
}

// In the slanted case the edges from the first vertex are (3,0,0) and (0,0,4); their cross product
// is (0,-12,0), and dividing by its length 12 gives (0,-1,0).
TEST(FacetStore, MendsOnlyNormalsThatAreZeroOrNotFinite) {
  struct Case {
    const char* name;
    Vertices vertices;
    std::array<float, 3> given;
    std::array<float, 3> stored;
  };
  const Case cases[] = {
      {"zero", kUpward, {0, 0, 0}, {0, 0, 1}},
      {"negative zero", kUpward, {-0.0f, -0.0f, -0.0f}, {0, 0, 1}},
      {"infinite component", kUpward, {0, kInf, 0}, {0, 0, 1}},
      {"not-a-number component", kUpward, {kNaN, 0, 1}, {0, 0, 1}},
      {"reversed vertex order", {0, 0, 1, 0, 3, 1, 4, 0, 1}, {0, 0, 0}, {0, 0, -1}},
      {"slanted facet", {0, 0, 0, 3, 0, 0, 0, 0, 4}, {0, 0, 0}, {0, -1, 0}},
      {"facet without area keeps a zero normal", {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0, 0, 0}, {0, 0, 0}},
      {"not unit length, kept", kUpward, {0, 0, 5}, {0, 0, 5}},
      {"pointing the wrong way, kept", kUpward, {0.5f, 0, -0.25f}, {0.5f, 0, -0.25f}},
      {"one zero of negative sign, kept", kUpward, {-0.0f, 1, 0}, {-0.0f, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<float, 3> stored = Stored(c.vertices, c.given);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(Bits(stored[axis]), Bits(c.stored[axis])) << axis;
  }
}

TEST(FacetStore, MendedNormalHasUnitLengthForASkewFacet) {
  // The edges (3,-3,4) and (-3,3,-2.5) cross to (-4.5,-4.5,0), about (-0.7071,-0.7071,0) at unit
  // length. That has no exact binary form, hence the tolerance of 1e-6.
  const std::array<float, 3> stored = Stored({1, 2, 3, 4, -1, 7, -2, 5, 0.5f}, {0, 0, 0});
  support::Vec3 expected = support::FaceNormal({support::Vec3{1, 2, 3}, {4, -1, 7}, {-2, 5, 0.5f}});
  EXPECT_NEAR(stored[0], expected.x, 1e-6);
  EXPECT_NEAR(stored[1], expected.y, 1e-6);
  EXPECT_NEAR(stored[2], expected.z, 1e-6);
}

}  // namespace
}  // namespace stlprep
