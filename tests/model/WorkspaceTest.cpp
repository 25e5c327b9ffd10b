// The shared state: what a fresh session holds, that the facet table and the
// grids give every cell a place of its own, and how a load's fresh table
// becomes the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

TEST(Workspace, StartsEmptyWithTheInitialResolution) {
  Workspace ws;
  EXPECT_EQ(ws.FacetCount, 0);
  EXPECT_EQ(ws.FacetCapacity(), kInitialFacets);
  EXPECT_EQ(ws.Facets(kInitialFacets, kLastVertexRow, kZ), 0.0f);
  EXPECT_EQ(ws.Facets(kInitialFacets, kNormalRow, kX), 0.0f);
  EXPECT_EQ(ws.MaxX, 0);
  EXPECT_EQ(ws.MaxZ, 0);
  EXPECT_EQ(ws.ResX, "200");
  EXPECT_EQ(ws.ResZ, "200");
  EXPECT_EQ(ws.CrossGrid.size(), static_cast<std::size_t>(kGridSize) * kGridSize);
  EXPECT_EQ(ws.FillGrid.size(), static_cast<std::size_t>(kGridSize) * kGridSize);
}

TEST(Workspace, GridsAddressEveryCellApart) {
  Workspace ws;
  ws.FillCell(kGridSize - 1, 3) = 1;
  EXPECT_EQ(ws.FillGrid[3 * kGridSize + kGridSize - 1], 1);
  EXPECT_EQ(ws.FillCell(0, 4), 0);
  ws.CrossCell(2, kGridSize - 1) = -3;
  EXPECT_EQ(ws.CrossGrid[static_cast<std::size_t>(kGridSize - 1) * kGridSize + 2], -3);
}

// The grids come zero in a fresh session and in every size a build asks for,
// whatever the cells held before.
TEST(Workspace, GridsAreZeroWhenMadeAndWhenSizedAgain) {
  Workspace ws;
  const auto allZero = [&ws] {
    return std::all_of(ws.CrossGrid.begin(), ws.CrossGrid.end(), [](std::int16_t v) { return v == 0; }) &&
           std::all_of(ws.FillGrid.begin(), ws.FillGrid.end(), [](std::int16_t v) { return v == 0; });
  };
  EXPECT_TRUE(allZero());
  for (auto [columns, rows] : {std::pair{2290, 2290}, std::pair{300, 7}, std::pair{kGridSize, kGridSize}}) {
    SCOPED_TRACE(columns);
    std::fill(ws.CrossGrid.begin(), ws.CrossGrid.end(), std::int16_t{-2});
    std::fill(ws.FillGrid.begin(), ws.FillGrid.end(), std::int16_t{1});
    ws.SizeGrids(columns, rows);
    EXPECT_EQ(ws.FillGrid.size(), static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    EXPECT_TRUE(allZero());
  }
}

// Every value of every facet, normals and vertices alike, has a slot of its
// own, and the vertex coordinates of facets 1..n lie side by side, nine a
// facet, as the passes over all vertices read them: in the table a session
// starts with and in one a load has made the model's.
TEST(Workspace, EveryFacetValueHasItsOwnSlotAndVerticesLieSideBySide) {
  auto tag = [](int facet, int row, int coord) { return static_cast<float>((facet * 4 + row) * 4 + coord); };
  Workspace ws;
  for (int count : {kInitialFacets, 3 * kInitialFacets + 1}) {
    SCOPED_TRACE(count);
    if (count > ws.FacetCapacity()) {
      ASSERT_NE(ws.FreshFacets(count), nullptr);
      ws.TakeFreshFacets(count);
    }
    ASSERT_GE(ws.FacetCapacity(), count);
    for (int facet = 1; facet <= count; ++facet) {
      for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
        for (int coord = kX; coord <= kZ; ++coord) ws.Facets(facet, row, coord) = tag(facet, row, coord);
      }
    }
    const float* vertices = ws.FacetVertices(1);
    int differing = 0;
    for (int facet = 1; facet <= count; ++facet) {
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
    EXPECT_EQ(ws.FacetVertices(count), vertices + 9 * (count - 1));
  }
}

// A load fills the spare table while the model stays readable and unchanged;
// taking it swaps the two, so the next load reuses the old model's room.
TEST(Workspace, FreshFacetsLeaveTheModelUntilTakenAndReuseTheSpare) {
  Workspace ws;
  support::PutMesh(ws, support::MakeBox({0, 0, 0}, {1, 2, 3}));
  const float boxValue = ws.Facets(12, kLastVertexRow, kZ);
  const float* boxTable = ws.FacetVertices(1);

  FacetTable* fresh = ws.FreshFacets(100);
  ASSERT_NE(fresh, nullptr);
  EXPECT_GE(fresh->Capacity(), 100);
  EXPECT_NE(fresh->Vertices(1), boxTable);
  fresh->Vertices(100)[8] = 42.0f;
  EXPECT_EQ(ws.FacetCount, 12);
  EXPECT_EQ(ws.Facets(12, kLastVertexRow, kZ), boxValue);

  ws.TakeFreshFacets(100);
  EXPECT_EQ(ws.FacetCount, 100);
  EXPECT_EQ(ws.Facets(100, kLastVertexRow, kZ), 42.0f);
  EXPECT_GE(ws.FacetCapacity(), 100);

  // The box's table, the spare now, has room for 12 facets: it is used again.
  FacetTable* again = ws.FreshFacets(12);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Vertices(1), boxTable);
}

// A model of no facets still has a slot for facet 1, where the passes over
// all vertices start.
TEST(Workspace, EmptyModelKeepsAPlaceForItsFirstFacet) {
  Workspace first;
  ASSERT_NE(first.FreshFacets(0), nullptr);
  first.TakeFreshFacets(0);
  EXPECT_EQ(first.FacetCount, 0);
  EXPECT_GE(first.FacetCapacity(), 1);
  EXPECT_EQ(first.FacetVertices(1), first.FacetVertices(0) + 9);
}

}  // namespace
}  // namespace stlprep
