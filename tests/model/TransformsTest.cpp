// Mirrors and quarter turns: where each vertex and normal goes, which offset
// each uses, and that repeating them (with the fits between) gives the model back.
#include <gtest/gtest.h>

#include <cmath>

#include "model/FitZone.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::Vec3;

// Facets count from 1, and the row is kNormalRow or one of the vertex rows.
Vec3 Row(const Workspace& ws, int facet, int row) {
  return {ws.Facets(facet, row, kX), ws.Facets(facet, row, kY), ws.Facets(facet, row, kZ)};
}

// Exact comparison suits values that were only swapped, negated or subtracted from whole offsets.
// It takes -0 for 0, which a negated zero component needs.
void ExpectRow(const Workspace& ws, int facet, int row, Vec3 expected) {
  Vec3 got = Row(ws, facet, row);
  EXPECT_EQ(got.x, expected.x) << "row " << row;
  EXPECT_EQ(got.y, expected.y) << "row " << row;
  EXPECT_EQ(got.z, expected.z) << "row " << row;
}

// What one transform makes of one facet. Mirror X takes x to MaxX - x, so 3 becomes 100 - 3 = 97.
// Turn X takes (x, y, z) to (x, z, ResY - y), so (3, 5, 7) becomes (3, 7, 195). Turns Y and Z both
// subtract x from MaxX: (z, y, MaxX - x) and (y, MaxX - x, z). Normals change the same way but
// without the offset.
struct Mapping {
  const char* name;
  Transform transform;
  Vec3 normal;       // of the normal (0.25, -0.5, 2)
  Vec3 vertices[3];  // of (3, 5, 7), (11, 13, 17), (19, 23, 29)
};

// Offsets: MaxX 100, MaxY 50, MaxZ 30, ResY 200.
const Mapping kMappings[] = {
    {"mirror X", Transform::MirrorX, {-0.25f, -0.5f, 2}, {{97, 5, 7}, {89, 13, 17}, {81, 23, 29}}},
    {"mirror Y", Transform::MirrorY, {0.25f, 0.5f, 2}, {{3, 45, 7}, {11, 37, 17}, {19, 27, 29}}},
    {"mirror Z", Transform::MirrorZ, {0.25f, -0.5f, -2}, {{3, 5, 23}, {11, 13, 13}, {19, 23, 1}}},
    {"turn X", Transform::TurnX, {0.25f, 2, 0.5f}, {{3, 7, 195}, {11, 17, 187}, {19, 29, 177}}},
    {"turn Y", Transform::TurnY, {2, -0.5f, -0.25f}, {{7, 5, 97}, {17, 13, 89}, {29, 23, 81}}},
    {"turn Z", Transform::TurnZ, {-0.5f, -0.25f, 2}, {{5, 97, 7}, {13, 89, 17}, {23, 81, 29}}},
};

TEST(Transforms, MoveVerticesFromTheirOffsetAndNormalsWithoutIt) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(m.name);
    Workspace ws;
    support::PutMesh(ws, {{{0.25f, -0.5f, 2}, {{{3, 5, 7}, {11, 13, 17}, {19, 23, 29}}}}});
    // The four offsets all differ, so taking the wrong one shows: turn X with MaxY would give 50 -
    // 5 = 45 in place of 195. No FitZone may follow, as it would replace these extents.
    ws.MaxX = 100;
    ws.MaxY = 50;
    ws.MaxZ = 30;
    ws.ResY = "200";
    ApplyTransform(ws, m.transform);
    ExpectRow(ws, 1, kNormalRow, m.normal);
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      ExpectRow(ws, 1, row, m.vertices[row - kFirstVertexRow]);
    }
    EXPECT_EQ(ws.FacetCount, 1);
  }
}

TEST(Transforms, UpwardNormalFollowsTheTurnsAndMirrors) {
  struct Case {
    Transform transform;
    Vec3 normal;
  };
  const Case cases[] = {{Transform::TurnX, {0, 1, 0}},   {Transform::TurnY, {1, 0, 0}},
                        {Transform::TurnZ, {0, 0, 1}},   {Transform::MirrorX, {0, 0, 1}},
                        {Transform::MirrorY, {0, 0, 1}}, {Transform::MirrorZ, {0, 0, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.transform));
    Workspace ws;
    support::PutMesh(ws, {{{0, 0, 1}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}});
    // The extents are not set here, because normals do not depend on them; the vertices are left
    // unchecked.
    ApplyTransform(ws, c.transform);
    ExpectRow(ws, 1, kNormalRow, c.normal);
  }
}

// A model with no symmetry and extents that do not divide evenly, fitted.
void PutFittedModel(Workspace& ws) {
  support::Mesh mesh = support::MakePyramid(0, 0, 10, 7, 0, 9);
  support::Mesh sphere = support::MakeSphere({3, 2, 6}, 2.5f, 5, 7);
  mesh.insert(mesh.end(), sphere.begin(), sphere.end());
  support::PutMesh(ws, mesh);
  // The fit comes last, so that the extents the transforms use as offsets are those of the whole
  // mesh, pyramid and sphere together.
  FitZone(ws);
}

TEST(Transforms, RepeatingATransformGivesTheModelBack) {
  struct Case {
    Transform transform;
    int times;
  };
  const Case cases[] = {{Transform::MirrorX, 2}, {Transform::MirrorY, 2}, {Transform::MirrorZ, 2},
                        {Transform::TurnX, 4},   {Transform::TurnY, 4},   {Transform::TurnZ, 4}};
  // The reference is fitted too, since the transformed model is compared after its last fit and
  // not with the raw mesh.
  Workspace start;
  PutFittedModel(start);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.transform));
    Workspace ws;
    PutFittedModel(ws);
    for (int i = 0; i < c.times; ++i) {
      ApplyTransform(ws, c.transform);
      // A turn exchanges two extents, and the next one may subtract from MaxX, so the extents have
      // to be measured again after every step.
      FitZone(ws);
    }
    EXPECT_EQ(ws.MaxX, start.MaxX);
    EXPECT_EQ(ws.MaxY, start.MaxY);
    EXPECT_EQ(ws.MaxZ, start.MaxZ);
    for (int facet = 1; facet <= ws.FacetCount; ++facet) {
      // Normals must come back exactly: they are only swapped and negated, never moved or scaled.
      // Only the vertices are allowed a tolerance.
      ExpectRow(ws, facet, kNormalRow, Row(start, facet, kNormalRow));
      for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
        for (int coord = kX; coord <= kZ; ++coord) {
          // Single-precision rounding of the offsets and the refits, in grid cells.
          ASSERT_NEAR(ws.Facets(facet, row, coord), start.Facets(facet, row, coord), 1e-3)
              << "facet " << facet << " row " << row << " coord " << coord;
        }
      }
    }
  }
}

// The three extents of the box differ, so any exchange shows: turn X swaps Y and Z and makes 200 x
// 139 x 179 into 200 x 179 x 139.
TEST(Transforms, TurnExchangesTheExtentsOfTheTwoAxesItChanges) {
  struct Case {
    Transform transform;
    double maxX, maxY, maxZ;
  };
  // The box fits to 200 x 139 x 179, its top vertices at 200, 140 and 180.
  const Case cases[] = {{Transform::TurnX, 200, 179, 139},
                        {Transform::TurnY, 179, 139, 200},
                        {Transform::TurnZ, 139, 200, 179}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.transform));
    Workspace ws;
    support::PutMesh(ws, support::MakeBox({0, 0, 0}, {10, 7, 9}));
    // The first fit gives the turn its offsets, the second measures the turned box. Without the
    // second, the extents would still be those from before the turn.
    FitZone(ws);
    ApplyTransform(ws, c.transform);
    FitZone(ws);
    EXPECT_EQ(ws.MaxX, c.maxX);
    EXPECT_EQ(ws.MaxY, c.maxY);
    EXPECT_EQ(ws.MaxZ, c.maxZ);
  }
}

}  // namespace
}  // namespace stlprep
