// Layer contour extraction: which facets mark the plane and how (the order of
// the cases, segments walked alike whatever the corner order), and which
// cells each layer clears first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Workspace.h"
#include "slicing/GridCells.h"
#include "slicing/Layerize.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::GridCell;
using support::Mesh;
using support::NonZeroCells;
using support::PutMesh;
using support::Triangle;
using support::Vec3;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

constexpr Vec3 kFacingLeft{-0.6f, 0, 0.8f};
constexpr Vec3 kFacingRight{0.6f, 0, 0.8f};
constexpr Vec3 kFacingUp{0, 0, 1};

Triangle Facet(Vec3 normal, Vec3 a, Vec3 b, Vec3 c) { return {normal, {a, b, c}}; }

std::vector<GridCell> MarksOfLayer(const Mesh& mesh, int layerZ) {
  Workspace ws;
  PutMesh(ws, mesh);
  ws.LayerZ = layerZ;
  Layerize(ws);
  return NonZeroCells(ws.CrossGrid);
}

std::vector<GridCell> ColumnMarks(int x, int firstRow, int lastRow, int sign) {
  std::vector<GridCell> cells;
  for (int y = firstRow; y <= lastRow; ++y) cells.push_back({x, y, sign});
  return cells;
}

struct LayerCase {
  std::string name;
  Mesh mesh;
  int layerZ;
  std::vector<GridCell> marks;
};

void ExpectMarks(const LayerCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_THAT(MarksOfLayer(c.mesh, c.layerZ), UnorderedElementsAreArray(c.marks));
}

// The facet whose lone vertex (10, 10, 0) lies below the plane z = 2 and
// whose crossing runs from (15, 10) to (10, 15).
const std::vector<GridCell> kSlantedCrossing = {{15, 10, -1}, {14, 11, -1}, {13, 12, -1},
                                                {12, 13, -1}, {11, 14, -1}, {10, 15, -1}};

TEST(Layerize, CrossingFacetsMarkTheirSegment) {
  const Vec3 v1{10, 10, 0}, v2{20, 10, 4}, v3{10, 20, 4};
  const LayerCase cases[] = {
      {"vertex 1 alone below", {Facet(kFacingLeft, v1, v2, v3)}, 2, kSlantedCrossing},
      {"the same facet listed from vertex 2: vertex 3 alone",
       {Facet(kFacingLeft, v2, v3, v1)},
       2,
       kSlantedCrossing},
      {"the same facet listed from vertex 3: vertex 2 alone",
       {Facet(kFacingLeft, v3, v1, v2)},
       2,
       kSlantedCrossing},
      {"each facet marks with its own normal",
       {Facet(kFacingLeft, {2, 0, 0}, {2, 6, 4}, {2, 0, 4}),
        Facet(kFacingRight, {6, 0, 0}, {6, 6, 4}, {6, 0, 4})},
       2,
       {{2, 0, -1}, {2, 1, -1}, {2, 2, -1}, {2, 3, -1}, {6, 0, 1}, {6, 1, 1}, {6, 2, 1}, {6, 3, 1}}},
      {"vertex 2 in the plane, the others on opposite sides: from V2 to edge 1-3",
       {Facet(kFacingLeft, {0, 0, 0}, {4, 8, 2}, {8, 0, 4})},
       2,
       ColumnMarks(4, 0, 8, -1)},
      {"vertex 1 in the plane, the others on opposite sides: from V1 to edge 2-3",
       {Facet(kFacingLeft, {4, 8, 2}, {0, 0, 0}, {8, 0, 4})},
       2,
       ColumnMarks(4, 0, 8, -1)},
      {"vertex 3 in the plane, vertex 1 above: from V3 to edge 1-2",
       {Facet(kFacingLeft, {8, 0, 4}, {0, 0, 0}, {4, 8, 2})},
       2,
       ColumnMarks(4, 0, 8, -1)},
      {"touching the plane at one vertex", {Facet(kFacingLeft, {4, 8, 2}, {0, 0, 3}, {8, 0, 4})}, 2, {}},
      {"wholly above", {Facet(kFacingLeft, v1, v2, v3)}, -1, {}},
      {"wholly below", {Facet(kFacingLeft, v1, v2, v3)}, 5, {}},
  };
  for (const LayerCase& c : cases) ExpectMarks(c);
}

// The edge from the lone vertex at x = 5 to x = 2^-23 spans 2^-23 - 5, which
// in single precision is -5: the crossing at mid-height lies at x = 2.5
// exactly and goes to the even column 2. Taken unrounded, the span would put
// it just above 2.5, in column 3.
TEST(Layerize, EdgeDifferencesAreSinglePrecision) {
  ExpectMarks(LayerCase{"crossing on a tie between two columns",
                        {Facet(kFacingLeft, {5, 10, 0}, {0x1p-23f, 10, 2}, {5, 14, 2})},
                        1,
                        {{2, 10, -1}, {4, 11, -1}, {5, 12, -1}}});
}

// The lone vertex at (10, 10) and its two neighbours put the crossing points
// at about (10, 10.4) and (11, 12.6). Stepped from 10.4 the rows are 10, 11,
// 12; from 12.6 they would be 13, 12, 11. Whichever vertex is alone and
// whichever neighbour comes first, the segment is walked from its lower end.
TEST(Layerize, LoneVertexSegmentsAreWalkedFromTheirLowerEnd) {
  const std::vector<GridCell> fromLowerEnd = {{10, 10, -1}, {10, 11, -1}, {11, 12, -1}};
  for (float loneZ : {0.0f, 4.0f}) {
    const float otherZ = 4 - loneZ;
    const Vec3 lone{10, 10, loneZ}, first{10, 10.8f, otherZ}, second{12, 15.2f, otherZ};
    const LayerCase cases[] = {
        {"vertex 1 alone", {Facet(kFacingLeft, lone, first, second)}, 2, fromLowerEnd},
        {"vertex 1 alone, neighbours swapped", {Facet(kFacingLeft, lone, second, first)}, 2, fromLowerEnd},
        {"vertex 2 alone", {Facet(kFacingLeft, first, lone, second)}, 2, fromLowerEnd},
        {"vertex 2 alone, neighbours swapped", {Facet(kFacingLeft, second, lone, first)}, 2, fromLowerEnd},
        {"vertex 3 alone", {Facet(kFacingLeft, second, first, lone)}, 2, fromLowerEnd},
        {"vertex 3 alone, neighbours swapped", {Facet(kFacingLeft, first, second, lone)}, 2, fromLowerEnd},
    };
    SCOPED_TRACE(loneZ == 0 ? "lone vertex below" : "lone vertex above");
    for (const LayerCase& c : cases) ExpectMarks(c);
  }
}

// An edge in the plane goes to Lin as it stands, with the facet's normal,
// whatever side the third vertex is on.
TEST(Layerize, EdgesInThePlaneAreMarkedWholly) {
  const Vec3 a{5, 2, 3}, b{5, 6, 3};
  const std::vector<GridCell> edge = ColumnMarks(5, 2, 6, 1);
  for (float thirdZ : {1.0f, 7.0f}) {
    const Vec3 third{9, 4, thirdZ};
    const LayerCase cases[] = {
        {"edge 1-2", {Facet(kFacingRight, a, b, third)}, 3, edge},
        {"edge 2-3", {Facet(kFacingRight, third, a, b)}, 3, edge},
        {"edge 3-1", {Facet(kFacingRight, b, third, a)}, 3, edge},
    };
    SCOPED_TRACE(thirdZ < 3 ? "third vertex below" : "third vertex above");
    for (const LayerCase& c : cases) ExpectMarks(c);
  }
}

// A facet in the plane marks all three edges, each with the facet's normal.
// With a zero normal X (a horizontal facet) only its edge along a row leaves
// anything: -1 at the left end, +1 at the right; here that is edge 2-3.
TEST(Layerize, FacetInThePlaneMarksAllThreeEdges) {
  ExpectMarks(LayerCase{"horizontal facet",
                        {Facet(kFacingUp, {12, 9, 6}, {3, 4, 6}, {12, 4, 6})},
                        6,
                        {{3, 4, -1}, {12, 4, 1}}});
  // Edge 3-1 from (12, 9) down to (3, 4) passes columns 12, 10.2, 8.4, 6.6,
  // 4.8, 3; edge 2-3 marks column 12 from row 4 to 9; edge 1-2 runs along
  // row 4, and its +1 at (12, 4) cancels edge 2-3's first mark.
  ExpectMarks(LayerCase{"facet in the plane with a sloped normal",
                        {Facet(kFacingLeft, {3, 4, 6}, {12, 4, 6}, {12, 9, 6})},
                        6,
                        {{3, 4, -2},
                         {5, 5, -1},
                         {7, 6, -1},
                         {8, 7, -1},
                         {10, 8, -1},
                         {12, 5, -1},
                         {12, 6, -1},
                         {12, 7, -1},
                         {12, 8, -1},
                         {12, 9, -2}}});
}

// A smaller model loaded after a larger one leaves the larger one's last
// facets in the table; only facets 1..FacetCount are cut.
TEST(Layerize, CutsOnlyTheFacetsOfTheCount) {
  const Triangle wall = Facet(kFacingLeft, {2, 0, 0}, {2, 6, 4}, {2, 0, 4});
  Workspace ws;
  PutMesh(ws, {wall, Facet(kFacingRight, {6, 0, 0}, {6, 6, 4}, {6, 0, 4})});
  PutMesh(ws, {wall});
  ws.LayerZ = 2;
  Layerize(ws);
  EXPECT_THAT(NonZeroCells(ws.CrossGrid), UnorderedElementsAreArray(ColumnMarks(2, 0, 3, -1)));
}

TEST(Layerize, WithoutFacetsOnlyClears) {
  Workspace ws;
  ws.CrossCell(17, 40) = 3;
  ws.LayerZ = 1;
  Layerize(ws);
  EXPECT_THAT(NonZeroCells(ws.CrossGrid), IsEmpty());
}

// After "ОК" with a smaller resolution and no refit the model keeps its old
// size: the cells up to MaxX + 1 and MaxY + 1 must be cleared as well, or an
// earlier layer's marks leak into this one.
TEST(Layerize, ClearsEveryCellTheLayerCanReach) {
  struct ClearCase {
    std::string name;
    std::string resolution;
    double maxX, maxY;
    GridCell lastCleared, firstKept;
  };
  const ClearCase cases[] = {
      {"model wider than the work zone", "100", 150, 150, {151, 151, 0}, {152, 152, 0}},
      {"work zone wider than the model", "200", 50, 80, {200, 200, 0}, {201, 201, 0}},
      {"a fractional resolution", "150.5", 50, 80, {150, 150, 0}, {151, 151, 0}},
      {"extents beyond the grid", "2000", 5000, 5000, {2001, 2001, 0}, {2001, 2001, 0}},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.ResX = ws.ResY = ws.ResZ = c.resolution;
    ws.MaxX = c.maxX;
    ws.MaxY = c.maxY;
    const GridCell stale[] = {c.lastCleared, {c.lastCleared.x, 0, 0}, {0, c.lastCleared.y, 0}, c.firstKept};
    for (const GridCell& cell : stale) ws.CrossCell(cell.x, cell.y) = 7;
    ws.LayerZ = 1;
    Layerize(ws);
    EXPECT_EQ(ws.CrossCell(c.lastCleared.x, c.lastCleared.y), 0);
    EXPECT_EQ(ws.CrossCell(c.lastCleared.x, 0), 0);
    EXPECT_EQ(ws.CrossCell(0, c.lastCleared.y), 0);
    if (c.firstKept != c.lastCleared) {
      EXPECT_EQ(ws.CrossCell(c.firstKept.x, c.firstKept.y), 7) << "cells out of reach are left alone";
    }
  }
}

}  // namespace
}  // namespace stlprep
