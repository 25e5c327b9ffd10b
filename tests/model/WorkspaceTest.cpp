#include "model/Workspace.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace stlprep
