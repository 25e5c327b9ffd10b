// Fit to zone: the single-precision roundings of the scale, the true extents of
// each axis, and the empty and one-point models.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::Mesh;
using support::PutMesh;
using support::Vec3;

struct AxisRange {
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
};

AxisRange VertexRange(const Workspace& ws, int coord) {
  AxisRange range;
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      range.low = std::fmin(range.low, ws.Facets(facet, row, coord));
      range.high = std::fmax(range.high, ws.Facets(facet, row, coord));
    }
  }
  return range;
}

float NextAbove(float value) { return std::nextafter(value, std::numeric_limits<float>::infinity()); }

// Extents left over from an earlier fit must take no part in the next one.
void SpoilExtents(Workspace& ws) {
  ws.MinX = ws.MinY = ws.MinZ = -1e9;
  ws.MaxX = ws.MaxY = ws.MaxZ = 1e9;
  ws.Span = 12345;
}

TEST(FitZone, WorkedBoxRoundsTheShortAxesBelowTheirTopVertices) {
  Workspace ws;
  Mesh mesh = MakeBox({0, 0, 0}, {10, 7, 9});
  // Vertices inside the box at every whole X from 1 to 9.
  for (float x = 1; x <= 9; x += 3) mesh.push_back({{0, 0, 1}, {{{x, 1, 1}, {x + 1, 1, 1}, {x + 2, 1, 1}}}});
  PutMesh(ws, mesh);
  SpoilExtents(ws);
  FitZone(ws);

  EXPECT_EQ(ws.MaxX, 200);
  EXPECT_EQ(ws.MaxY, 139);  // 200 x 0.699999988
  EXPECT_EQ(ws.MaxZ, 179);  // 200 x 0.899999976
  EXPECT_EQ(ws.Span, 10);
  EXPECT_EQ(ws.MinX, 0);
  EXPECT_EQ(ws.MinY, 0);
  EXPECT_EQ(ws.MinZ, 0);
  EXPECT_EQ(VertexRange(ws, kX).high, 200.0f);
  EXPECT_EQ(VertexRange(ws, kY).high, 140.0f);
  EXPECT_EQ(VertexRange(ws, kZ).high, 180.0f);

  // 3/10 and 6/10 round upwards in single precision, the other tenths do not.
  const float expectedX[] = {20, 40, NextAbove(60), 80, 100, NextAbove(120), 140, 160, 180};
  for (int i = 0; i < 9; ++i) {
    int facet = 13 + i / 3;
    int row = kFirstVertexRow + i % 3;
    EXPECT_EQ(ws.Facets(facet, row, kX), expectedX[i]) << "vertex at X = " << i + 1;
  }
  EXPECT_EQ(ws.Facets(13, kFirstVertexRow + 2, kX), 60.0000038f);
}

struct FitCase {
  const char* name;
  Vec3 low, high;  // the box, in file units
  const char* resolution;
  double maxX, maxY, maxZ;
  float topX, topY, topZ;  // highest stored vertex per axis; the lowest is 0
};

const FitCase kFitCases[] = {
    {"cube at the origin", {0, 0, 0}, {10, 10, 10}, "200", 200, 200, 200, 200, 200, 200},
    {"cube away from the origin", {100, 100, 100}, {110, 110, 110}, "200", 200, 200, 200, 200, 200, 200},
    {"cube beyond 9999999",
     {1e7, 1e7, 1e7},
     {1e7 + 10, 1e7 + 10, 1e7 + 10},
     "200",
     200,
     200,
     200,
     200,
     200,
     200},
    {"box wholly below 0 in X", {-50, 0, 0}, {-10, 20, 20}, "200", 200, 100, 100, 200, 100, 100},
    {"box wholly below 0 in every axis",
     {-40, -30, -20},
     {-20, -20, -10},
     "200",
     200,
     100,
     100,
     200,
     100,
     100},
    {"plate above the floor", {0, 0, 2}, {10, 10, 2}, "200", 200, 200, 0, 200, 200, 0},
    {"plate below the floor", {0, 0, -2}, {10, 10, -2}, "200", 200, 200, 0, 200, 200, 0},
    {"two axes share the largest extent", {0, 0, 0}, {10, 10, 5}, "200", 200, 200, 100, 200, 200, 100},
    {"fractional resolution", {0, 0, 0}, {10, 10, 10}, "150.5", 150, 150, 150, 150.5f, 150.5f, 150.5f},
    {"fractional resolution on a short axis",
     {0, 0, 0},
     {10, 4, 10},
     "150.5",
     150,
     60,
     150,
     150.5f,
     60.2f,
     150.5f},
};

TEST(FitZone, BoxesFillTheZoneFromTheOrigin) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ASSERT_TRUE(SetResolution(ws, c.resolution).Ok());
    PutMesh(ws, MakeBox(c.low, c.high));
    SpoilExtents(ws);
    FitZone(ws);

    EXPECT_EQ(ws.MinX, 0);
    EXPECT_EQ(ws.MinY, 0);
    EXPECT_EQ(ws.MinZ, 0);
    EXPECT_EQ(ws.MaxX, c.maxX);
    EXPECT_EQ(ws.MaxY, c.maxY);
    EXPECT_EQ(ws.MaxZ, c.maxZ);
    const float tops[4] = {0, c.topX, c.topY, c.topZ};
    for (int coord = kX; coord <= kZ; ++coord) {
      AxisRange range = VertexRange(ws, coord);
      EXPECT_EQ(range.low, 0.0f) << "axis " << coord;
      EXPECT_EQ(range.high, tops[coord]) << "axis " << coord;
    }
  }
}

TEST(FitZone, EachAxisIsScaledByItsOwnWorkZoneSize) {
  Workspace ws;
  PutMesh(ws, MakeBox({0, 0, 0}, {10, 10, 10}));
  ws.ResX = "100";
  ws.ResY = "200";
  ws.ResZ = "50";
  FitZone(ws);
  EXPECT_EQ(ws.MaxX, 100);
  EXPECT_EQ(ws.MaxY, 200);
  EXPECT_EQ(ws.MaxZ, 50);
  EXPECT_EQ(VertexRange(ws, kZ).high, 50.0f);
}

TEST(FitZone, EmptyTableTakesTheWholeZone) {
  for (const char* resolution : {"200", "150.5"}) {
    SCOPED_TRACE(resolution);
    Workspace ws;
    ASSERT_TRUE(SetResolution(ws, resolution).Ok());
    SpoilExtents(ws);
    FitZone(ws);
    double whole = std::floor(ResolutionValue(ws.ResX));
    EXPECT_EQ(ws.MaxX, whole);
    EXPECT_EQ(ws.MaxY, whole);
    EXPECT_EQ(ws.MaxZ, whole);
    EXPECT_EQ(ws.MinX, 0);
    EXPECT_EQ(ws.MinY, 0);
    EXPECT_EQ(ws.MinZ, 0);
    EXPECT_EQ(ws.Span, 0);
  }
}

TEST(FitZone, ModelOfOnePointMovesToTheOriginWithNoExtent) {
  for (Vec3 point : {Vec3{5, 5, 5}, Vec3{-3, 7, -1e8f}}) {
    Workspace ws;
    PutMesh(ws, {{{0, 0, 1}, {point, point, point}}, {{1, 0, 0}, {point, point, point}}});
    SpoilExtents(ws);
    FitZone(ws);
    EXPECT_EQ(ws.Span, 0);
    EXPECT_EQ(ws.MaxX, 0);
    EXPECT_EQ(ws.MaxY, 0);
    EXPECT_EQ(ws.MaxZ, 0);
    EXPECT_EQ(ws.MinX, 0);
    for (int coord = kX; coord <= kZ; ++coord) {
      AxisRange range = VertexRange(ws, coord);
      EXPECT_EQ(range.low, 0.0f);
      EXPECT_EQ(range.high, 0.0f);
      EXPECT_FALSE(std::signbit(ws.Facets(2, kLastVertexRow, coord)));
    }
  }
}

TEST(FitZone, NormalsKeepTheirValuesThroughRepeatedFits) {
  Workspace ws;
  Mesh mesh = MakeBox({-5, 2, 3}, {8, 4, 30});
  mesh[0].normal = {0.25f, -7, 0};  // neither unit length nor scaled with the model
  PutMesh(ws, mesh);
  for (int fit = 0; fit < 3; ++fit) FitZone(ws);
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    const Vec3& n = mesh[facet - 1].normal;
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kX), n.x);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kY), n.y);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kZ), n.z);
  }
}

// A table of many facets, which the fit takes in parts on several cores: every
// coordinate as the formula gives it from the true extents, and of two lowest
// coordinates 0 and -0 the one met first standing as the lowest, however the
// table was split (a vertex at -0 then keeps its sign: -0 - 0 is -0).
TEST(FitZone, ManyFacetsScaleEachVertexByTheFormulaFromTheTrueExtents) {
  Mesh mesh;
  support::SteadyRandom random(7);
  auto next = [&random](float range) { return random.Next(range); };
  for (int facet = 0; facet < 200001; ++facet) {
    const float x = next(40), y = next(30) - 15, z = next(20) + 100;
    mesh.push_back({{0, 0, 1}, {{{x, y, z}, {x + next(2), y, z}, {x, y + next(2), z + next(2)}}}});
  }
  // The lowest X twice in one slot of the scan (vertices 9 and 450001, both 1
  // past a multiple of eight): +0 early, -0 far later, in another part.
  mesh[3].vertices[0].x = 0.0f;
  mesh[150000].vertices[1].x = -0.0f;
  mesh.back().vertices[2].y = -15.5f;  // the lowest Y, in the last vertices, after every group
  Workspace ws;
  PutMesh(ws, mesh);
  ws.ResX = ws.ResY = ws.ResZ = "500";
  AxisRange x = VertexRange(ws, kX);
  const AxisRange y = VertexRange(ws, kY), z = VertexRange(ws, kZ);
  ASSERT_EQ(x.low, 0.0f);
  x.low = 0.0f;  // of the two zeros, the one met first
  const float span = std::max({x.high - x.low, y.high - y.low, z.high - z.low});
  FitZone(ws);
  EXPECT_EQ(ws.Span, span);
  const AxisRange ranges[3] = {x, y, z};
  int differing = 0;
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        const support::Vec3 given = mesh[static_cast<std::size_t>(facet - 1)].vertices[row - kFirstVertexRow];
        const float value = coord == kX ? given.x : coord == kY ? given.y : given.z;
        const float fraction = (value - ranges[coord - kX].low) / span;
        const float want = static_cast<float>(500.0 * static_cast<double>(fraction));
        if (std::bit_cast<std::uint32_t>(ws.Facets(facet, row, coord)) !=
                std::bit_cast<std::uint32_t>(want) &&
            ++differing <= 5) {
          ADD_FAILURE() << "facet " << facet << " row " << row << " coord " << coord;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(std::signbit(ws.Facets(150001, kFirstVertexRow + 1, kX)))
      << "the first zero, +0, is the lowest";
}

}  // namespace
}  // namespace stlprep
