// Committing staged facets: which normals are mended and how, and that a
// refused set leaves the table and the count as they were.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "model/StagedFacets.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A facet in the plane z = 1 whose vertex order faces +z.
StagedFacet UpwardFacet(std::array<float, 3> normal) { return {normal, {{{0, 0, 1}, {4, 0, 1}, {0, 3, 1}}}}; }

// The facet number counts from 1, as in the table, while the staged facets count from 0: staged
// facet i ends up in table facet i + 1.
std::array<float, 3> StoredNormal(const Workspace& ws, int facet) {
  return {ws.Facets(facet, kNormalRow, kX), ws.Facets(facet, kNormalRow, kY),
          ws.Facets(facet, kNormalRow, kZ)};
}

// Comparing bits tells -0.0 from 0.0, which == on floats treats as equal.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(StagedFacets, MendsOnlyNormalsThatAreZeroOrNotFinite) {
  struct Case {
    const char* name;
    StagedFacet staged;
    std::array<float, 3> stored;
  };
  // A mended normal is the unit cross product of the two edges from the first vertex. For the
  // slanted facet (3,0,0) x (0,0,4) = (0,-12,0), which becomes (0,-1,0). Listing the vertices the
  // other way round flips the result to -z. Points on one line have a zero cross product with no
  // direction to take, so the normal stays zero. A finite normal with any nonzero component is
  // left as it is, even if too long or wrong.
  const Case cases[] = {
      {"zero", UpwardFacet({0, 0, 0}), {0, 0, 1}},
      {"negative zero", UpwardFacet({-0.0f, -0.0f, -0.0f}), {0, 0, 1}},
      {"infinite component", UpwardFacet({0, kInf, 0}), {0, 0, 1}},
      {"not-a-number component", UpwardFacet({kNaN, 0, 1}), {0, 0, 1}},
      {"reversed vertex order", {{0, 0, 0}, {{{0, 0, 1}, {0, 3, 1}, {4, 0, 1}}}}, {0, 0, -1}},
      {"slanted facet", {{0, 0, 0}, {{{0, 0, 0}, {3, 0, 0}, {0, 0, 4}}}}, {0, -1, 0}},
      {"facet without area keeps a zero normal", {{0, 0, 0}, {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}}}, {0, 0, 0}},
      {"not unit length, kept", UpwardFacet({0, 0, 5}), {0, 0, 5}},
      {"pointing the wrong way, kept", UpwardFacet({0.5f, 0, -0.25f}), {0.5f, 0, -0.25f}},
      {"one zero of negative sign, kept", UpwardFacet({-0.0f, 1, 0}), {-0.0f, 1, 0}},
  };
  Workspace ws;
  int count = 0;
  // All cases are staged first and committed together, so mending one facet must not disturb its
  // neighbours.
  for (const Case& c : cases) ws.StagedFacets[count++] = c.staged;
  ASSERT_EQ(CommitStagedFacets(ws, count), "");
  ASSERT_EQ(ws.FacetCount, count);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].name);
    std::array<float, 3> stored = StoredNormal(ws, i + 1);
    // The check is by bits, so a mended normal must hold plain zeros and a kept one must keep its
    // negative zero.
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(Bits(stored[axis]), Bits(cases[i].stored[axis])) << axis;
  }
}

TEST(StagedFacets, MendedNormalHasUnitLengthForASkewFacet) {
  Workspace ws;
  ws.StagedFacets[0] = {{0, 0, 0}, {{{1, 2, 3}, {4, -1, 7}, {-2, 5, 0.5f}}}};
  ASSERT_EQ(CommitStagedFacets(ws, 1), "");
  // The edges are (3,-3,4) and (-3,3,-2.5), with cross product (-4.5,-4.5,0), so the unit normal
  // is about (-0.7071,-0.7071,0). No component is exact in binary except the zero, hence the
  // tolerance below.
  testing::Vec3 expected = testing::FaceNormal({testing::Vec3{1, 2, 3}, {4, -1, 7}, {-2, 5, 0.5f}});
  std::array<float, 3> stored = StoredNormal(ws, 1);
  EXPECT_NEAR(stored[0], expected.x, 1e-6);
  EXPECT_NEAR(stored[1], expected.y, 1e-6);
  EXPECT_NEAR(stored[2], expected.z, 1e-6);
}

TEST(StagedFacets, WritesVerticesExactlyAndTheCount) {
  Workspace ws;
  // A tiny value, a huge one and a negative zero must pass through unrounded. The normal is
  // already valid, so no mending comes into play.
  ws.StagedFacets[0] = {{0, 0, 1}, {{{1.1f, -2.2f, 3.3e-30f}, {4e30f, 5, -0.0f}, {7, 8, 9}}}};
  ASSERT_EQ(CommitStagedFacets(ws, 1), "");
  EXPECT_EQ(ws.FacetCount, 1);
  EXPECT_EQ(ws.Facets(1, 1, kX), 1.1f);
  EXPECT_EQ(ws.Facets(1, 1, kZ), 3.3e-30f);
  EXPECT_EQ(ws.Facets(1, 2, kX), 4e30f);
  EXPECT_EQ(Bits(ws.Facets(1, 2, kZ)), Bits(-0.0f));
  EXPECT_EQ(ws.Facets(1, 3, kY), 8);
}

TEST(StagedFacets, RefusalLeavesTableAndCountAlone) {
  struct Case {
    const char* name;
    int facet;  // which staged facet is spoiled
    std::array<std::array<float, 3>, 3> vertices;
    const char* mentions;
  };
  // Both vertices at plus and minus this value are finite, but the distance between them overflows
  // to infinity. Checking the coordinates one by one would not catch that.
  constexpr float kMax = std::numeric_limits<float>::max();
  const Case cases[] = {
      {"infinite vertex", 3, {{{0, 0, 0}, {1, 0, 0}, {0, 1, kInf}}}, "Грань 3, вершина 3"},
      {"not-a-number vertex", 1, {{{kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, "Грань 1, вершина 1: координата X"},
      {"extent beyond single precision", 2, {{{-kMax, 0, 0}, {kMax, 0, 0}, {0, 1, 0}}}, "по оси X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    // The table holds the 12 facets of a box beforehand, so that there is something a refused
    // commit could damage.
    testing::PutMesh(ws, testing::MakeBox({0, 0, 0}, {1, 2, 3}));
    for (int i = 0; i < 4; ++i) ws.StagedFacets[i] = UpwardFacet({0, 0, 0});
    // Just one facet is spoiled. When it is the third, two good ones come before it, and a commit
    // that wrote while still checking would already have overwritten the table's first two facets.
    ws.StagedFacets[c.facet - 1].vertices = c.vertices;

    std::string refusal = CommitStagedFacets(ws, 4);
    EXPECT_NE(refusal.find(c.mentions), std::string::npos) << refusal;
    EXPECT_EQ(ws.FacetCount, 12);
    testing::Mesh box = testing::MakeBox({0, 0, 0}, {1, 2, 3});
    // Facets 1 to 4 are the ones this commit would have replaced, so they are compared with a
    // freshly made copy of the box.
    for (int facet = 1; facet <= 4; ++facet) {
      EXPECT_EQ(ws.Facets(facet, kNormalRow, kZ), box[facet - 1].normal.z);
      EXPECT_EQ(ws.Facets(facet, kFirstVertexRow, kX), box[facet - 1].vertices[0].x);
      EXPECT_EQ(ws.Facets(facet, kLastVertexRow, kZ), box[facet - 1].vertices[2].z);
    }
  }
}

}  // namespace
}  // namespace stlprep
