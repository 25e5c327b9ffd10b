// Committing a freshly filled facet table: the model becomes exactly its
// facets, and a refused table leaves the model and the count as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "model/FacetTable.h"
#include "model/FreshFacets.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// Fills a table obtained from Workspace::FreshFacets and hands it to CommitFreshFacets, then reads
// the outcome through the workspace's FacetCount and Facets. The order is fixed: the model is put
// in first, the fresh table is filled next, and the commit either replaces the model or refuses.
// FillFresh gives every facet the same valid content, which a test then alters in one place.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The sign of -0 has to survive the commit, and == cannot see it.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Facets 1..count of a fresh table, each a copy of `vertices` with normal +z.
FacetTable& FillFresh(Workspace& ws, int count, const std::array<float, 9>& vertices) {
  FacetTable* fresh = ws.FreshFacets(count);
  EXPECT_NE(fresh, nullptr);
  for (int facet = 1; facet <= count; ++facet) {
    std::copy(vertices.begin(), vertices.end(), fresh->Vertices(facet));
    fresh->Normal(facet)[0] = fresh->Normal(facet)[1] = 0;
    fresh->Normal(facet)[2] = 1;
  }
  return *fresh;
}

TEST(FreshFacets, CommitMakesTheFreshFacetsTheModelExactly) {
  Workspace ws;
  support::PutMesh(ws, support::MakeBox({0, 0, 0}, {1, 2, 3}));
  // The model already holds the 12 facets of a box, so a count of 2 after the commit shows
  // replacement, not appending.
  FacetTable& fresh = FillFresh(ws, 2, {1.1f, -2.2f, 3.3e-30f, 4e30f, 5, -0.0f, 7, 8, 9});
  fresh.Normal(2)[0] = -0.5f;
  ASSERT_TRUE(CommitFreshFacets(ws, fresh, 2).Ok());
  EXPECT_EQ(ws.FacetCount, 2);
  EXPECT_EQ(ws.Facets(1, 1, kX), 1.1f);
  EXPECT_EQ(ws.Facets(1, 1, kZ), 3.3e-30f);
  EXPECT_EQ(ws.Facets(2, 2, kX), 4e30f);
  EXPECT_EQ(Bits(ws.Facets(2, 2, kZ)), Bits(-0.0f));
  EXPECT_EQ(ws.Facets(2, 3, kY), 8);
  EXPECT_EQ(ws.Facets(2, kNormalRow, kX), -0.5f);
  EXPECT_EQ(ws.Facets(2, kNormalRow, kZ), 1);
}

TEST(FreshFacets, RefusalLeavesTheModelAndCountAlone) {
  struct Case {
    const char* name;
    int facet;  // which fresh facet is spoiled
    std::array<float, 9> vertices;
    // A part of the Russian message. Of the nine values, index i belongs to vertex i / 3 + 1 and
    // axis i % 3: the infinity at index 8 is vertex 3, coordinate Z.
    const char* mentions;
  };
  // Both ends are finite, but the span from -kMax to kMax is twice the largest float, so this
  // refusal has to come from the extent of an axis and not from a single coordinate.
  constexpr float kMax = std::numeric_limits<float>::max();
  const Case cases[] = {
      {"infinite vertex", 3, {0, 0, 0, 1, 0, 0, 0, 1, kInf}, "грань 3, вершина 3: координата Z"},
      {"not-a-number vertex", 1, {kNaN, 0, 0, 1, 0, 0, 0, 1, 0}, "грань 1, вершина 1: координата X"},
      {"extent beyond single precision", 2, {-kMax, 0, 0, kMax, 0, 0, 0, 1, 0}, "по оси X"},
  };
  const support::Mesh box = support::MakeBox({0, 0, 0}, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    support::PutMesh(ws, box);
    FacetTable& fresh = FillFresh(ws, 4, {0, 0, 1, 4, 0, 1, 0, 3, 1});
    // The other three facets stay valid, so the facet number in the message has to be that of the
    // spoiled one.
    std::copy(c.vertices.begin(), c.vertices.end(), fresh.Vertices(c.facet));

    Result<> commit = CommitFreshFacets(ws, fresh, 4);
    ASSERT_FALSE(commit.Ok());
    EXPECT_NE(commit.Why().russian.find(c.mentions), std::string::npos) << commit.Why().russian;
    EXPECT_EQ(ws.FacetCount, 12);
    for (int facet = 1; facet <= 12; ++facet) {
      EXPECT_EQ(ws.Facets(facet, kNormalRow, kZ), box[facet - 1].normal.z);
      EXPECT_EQ(ws.Facets(facet, kFirstVertexRow, kX), box[facet - 1].vertices[0].x);
      EXPECT_EQ(ws.Facets(facet, kLastVertexRow, kZ), box[facet - 1].vertices[2].z);
    }
  }
}

}  // namespace
}  // namespace stlprep
