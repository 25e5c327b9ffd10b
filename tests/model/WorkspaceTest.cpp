// The shared state: what a fresh session holds, and that the facet table and
// the grids give every cell a place of its own.
#include <gtest/gtest.h>

#include "model/Workspace.h"

namespace stlprep {
namespace {

TEST(Workspace, StartsEmptyWithTheInitialResolution) {
  Workspace ws;
  EXPECT_EQ(ws.FacetCount, 0);
  EXPECT_EQ(ws.MaxX, 0);
  EXPECT_EQ(ws.MaxZ, 0);
  EXPECT_EQ(ws.ResX, "200");
  EXPECT_EQ(ws.ResZ, "200");
  EXPECT_EQ(ws.CrossGrid.size(), static_cast<std::size_t>(kGridSize) * kGridSize);
  EXPECT_EQ(ws.FillGrid.size(), static_cast<std::size_t>(kGridSize) * kGridSize);
}

TEST(Workspace, TableAndGridsAddressEveryCellApart) {
  Workspace ws;
  ws.Facets(kMaxFacets, kLastVertexRow, kZ) = 7.5f;
  ws.Facets(1, kNormalRow, kX) = -1.0f;
  EXPECT_EQ(ws.Facets(kMaxFacets, kLastVertexRow, kZ), 7.5f);
  EXPECT_EQ(ws.Facets(kMaxFacets, kLastVertexRow, kY), 0.0f);
  EXPECT_EQ(ws.Facets(1, kNormalRow, kX), -1.0f);

  ws.FillCell(kGridSize - 1, 3) = 1;
  EXPECT_EQ(ws.FillGrid[3 * kGridSize + kGridSize - 1], 1);
  EXPECT_EQ(ws.FillCell(0, 4), 0);
}

// Every value of every facet, normals and vertices alike, has a slot of its
// own, and the vertex coordinates of facets 1..n lie side by side, nine a
// facet, as the passes over all vertices read them.
TEST(Workspace, EveryFacetValueHasItsOwnSlotAndVerticesLieSideBySide) {
  Workspace ws;
  auto tag = [](int facet, int row, int coord) { return static_cast<float>((facet * 4 + row) * 4 + coord); };
  for (int facet = 1; facet <= kMaxFacets; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) ws.Facets(facet, row, coord) = tag(facet, row, coord);
    }
  }
  const float* vertices = ws.FacetVertices(1);
  int differing = 0;
  for (int facet = 1; facet <= kMaxFacets; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        if (ws.Facets(facet, row, coord) != tag(facet, row, coord) && ++differing <= 5) {
          ADD_FAILURE() << "facet " << facet << " row " << row << " coord " << coord << " overwritten";
        }
      }
    }
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        const float side = vertices[9 * (facet - 1) + 3 * (row - kFirstVertexRow) + (coord - kX)];
        if (side != tag(facet, row, coord) && ++differing <= 5) {
          ADD_FAILURE() << "facet " << facet << " row " << row << " coord " << coord << " not side by side";
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(ws.FacetVertices(kMaxFacets), vertices + 9 * (kMaxFacets - 1));
}

}  // namespace
}  // namespace stlprep
