// The shells a load finds: the facts of whole, holed, reversed, hollow and
// broken meshes, and the corner turns that mirrors flip and turns keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/FitZone.h"
#include "model/MeshShells.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::InsideOut;
using support::Joined;
using support::MakeBox;
using support::MakePyramid;
using support::MakeSphere;
using support::Mesh;
using support::Triangle;
using support::Vec3;

// Corners listed the other way round, normals as they were: right normals on
// a reversed corner order.
Mesh CornersReversed(Mesh mesh) {
  // Swapping two of three corners is enough to reverse the order round a facet. The normal stays,
  // so corners and normal now disagree.
  for (Triangle& t : mesh) std::swap(t.vertices[1], t.vertices[2]);
  return mesh;
}

// The facet index counts from 0, as in the mesh vector, while the workspace's facets count from 1.
// The mesh comes in by value, so the caller's copy keeps its normal.
Mesh NormalReversed(Mesh mesh, std::size_t facet) {
  Vec3& n = mesh[facet].normal;
  n = {-n.x, -n.y, -n.z};
  return mesh;
}

// The index must lie within the mesh. Facets after the erased one move down by one place, so a
// facet put back with Joined lands at the end and not where it was.
Mesh WithoutFacet(Mesh mesh, std::size_t facet) {
  mesh.erase(mesh.begin() + static_cast<std::ptrdiff_t>(facet));
  return mesh;
}

// Takes the mesh through a real binary STL file and ReadStl, so the facts are those a load leaves
// in the workspace. The checks are EXPECT and not ASSERT because a function that returns a value
// cannot use ASSERT; value_or then lets the caller go on with default facts after a failure.
MeshFacts Loaded(const Mesh& mesh) {
  Workspace ws;
  EXPECT_TRUE(ReadStl(ws, support::TempFileWith("shells.stl", support::BinaryStlBytes(mesh))).Ok());
  EXPECT_TRUE(ws.Shells.Facts().has_value());
  return ws.Shells.Facts().value_or(MeshFacts{});
}

struct FactsCase {
  const char* name;
  Mesh mesh;
  MeshFacts facts;  // shells, normals against the outside, unshared edges, same-way edges, volume
};

TEST(MeshShells, FactsTellWholeFromBrokenMeshes) {
  const Mesh box = MakeBox({0, 0, 0}, {3, 2, 1});
  // The outer box holds 4 * 4 * 4 = 64 and the cavity 2 * 2 * 2 = 8, so the expected volume is 56.
  const Mesh hollow = Joined({MakeBox({0, 0, 0}, {4, 4, 4}), InsideOut(MakeBox({1, 1, 1}, {3, 3, 3}))});
  // Three equal corners make a facet with no real edge. The case below expects it to count as a
  // shell of its own, yet to add no unshared edge and to leave the box's volume of 6 standing.
  Triangle point{{0, 0, 1}, {Vec3{7, 7, 7}, Vec3{7, 7, 7}, Vec3{7, 7, 7}}};
  // A missing facet leaves its three edges with one facet apiece: 3 unshared edges. Reversed
  // corners on one facet make its three edges run the same way as in the neighbours: 3 same-way
  // edges. Either fault makes the expected volume 0. An edge with four facets counts once as
  // unshared, though the two boxes still form one shell. A cavity listed as a box gets 12 normals
  // against the outside, but its 8 is still taken off. The pyramid holds 10 * 6 * 8 / 3 = 160.
  const FactsCase cases[] = {
      {"empty", {}, {0, 0, 0, 0, 0}},
      {"closed box", box, {1, 0, 0, 0, 6}},
      {"closed box, corners reversed, normals right", CornersReversed(box), {1, 0, 0, 0, 6}},
      {"closed box, one normal reversed", NormalReversed(box, 4), {1, 1, 0, 0, 6}},
      {"every normal of a box reversed", InsideOut(CornersReversed(box)), {1, 12, 0, 0, 6}},
      {"box with a hole: one facet missing", WithoutFacet(box, 7), {1, 0, 3, 0, 0}},
      {"box with one facet's corners reversed",
       Joined({WithoutFacet(box, 3), CornersReversed({box[3]})}),
       {1, 0, 0, 3, 0}},
      {"a lone facet", {box[0]}, {1, 0, 3, 0, 0}},
      {"hollow box", hollow, {2, 0, 0, 0, 64 - 8}},
      {"hollow box whose cavity is listed as a box",
       Joined({MakeBox({0, 0, 0}, {4, 4, 4}), MakeBox({1, 1, 1}, {3, 3, 3})}),
       {2, 12, 0, 0, 64 - 8}},
      {"box in a cavity of a box",
       Joined({hollow, MakeBox({1.5f, 1.5f, 1.5f}, {2.5f, 2.5f, 2.5f})}),
       {3, 0, 0, 0, 64 - 8 + 1}},
      {"two boxes apart", Joined({box, MakeBox({5, 0, 0}, {6, 1, 1})}), {2, 0, 0, 0, 6 + 1}},
      {"two boxes meeting along an edge: four facets on it",
       Joined({MakeBox({0, 0, 0}, {1, 1, 1}), MakeBox({1, 1, 0}, {2, 2, 1})}),
       {1, 0, 1, 0, 0}},
      {"box and a facet whose corners are one point", Joined({box, {point}}), {2, 0, 0, 0, 6}},
      {"pyramid", MakePyramid(0, 0, 10, 6, 0, 8), {1, 0, 0, 0, 160}},
  };
  for (const FactsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshFacts found = Loaded(c.mesh);
    EXPECT_EQ(found.shells, c.facts.shells);
    EXPECT_EQ(found.normalsAgainstOutside, c.facts.normalsAgainstOutside);
    EXPECT_EQ(found.unsharedEdges, c.facts.unsharedEdges);
    EXPECT_EQ(found.sameWayEdges, c.facts.sameWayEdges);
    // The tolerance is relative, but never below 1e-9, so the cases that expect a volume of 0
    // still have some room.
    EXPECT_NEAR(found.volume, c.facts.volume, 1e-9 * std::max(1.0, c.facts.volume));
  }
}

TEST(MeshShells, VolumeOfAHollowSphereIsTheShellBetween) {
  // The expected volume comes from loading both spheres alone and not from the formula for a ball,
  // because a faceted sphere holds a little less than a round one.
  const Mesh outer = MakeSphere({20, 20, 20}, 10, 24, 48);
  const Mesh inner = MakeSphere({20, 20, 20}, 6, 24, 48);
  const MeshFacts solid = Loaded(outer), core = Loaded(inner);
  // Were the core's volume 0, the subtraction below would prove nothing about the cavity.
  ASSERT_GT(core.volume, 0);
  // The cavity's wall is tried both ways round: its place inside the outer sphere, not the order
  // of its corners, must make its volume count as negative.
  for (const Mesh& cavity : {InsideOut(inner), inner}) {
    const MeshFacts hollow = Loaded(Joined({outer, cavity}));
    EXPECT_EQ(hollow.shells, 2);
    EXPECT_EQ(hollow.unsharedEdges, 0);
    EXPECT_NEAR(hollow.volume, solid.volume - core.volume, 1e-9 * solid.volume);
  }
}

TEST(MeshShells, VolumeInCubicMillimetresTakesTheLoadsUnit) {
  for (double unit : {1.0, 25.4}) {
    Workspace ws;
    // The unit is set before the load, since the facts are read straight after it with no further
    // step.
    ws.FileUnit = unit;
    const std::string path =
        support::TempFileWith("inches.stl", support::BinaryStlBytes(MakeBox({0, 0, 0}, {3, 2, 1})));
    ASSERT_TRUE(ReadStl(ws, path).Ok());
    ASSERT_TRUE(ws.Shells.Facts().has_value());
    EXPECT_EQ(ws.Shells.Facts()->volume, 6);
    // The plain volume stays 6 in the file's own units, while the metric one grows with the cube
    // of the unit: 6 * 25.4 * 25.4 * 25.4 = 98322.384 for inches.
    EXPECT_NEAR(ws.Shells.Facts()->volumeMm3, 6 * unit * unit * unit, 1e-9 * 6 * unit * unit * unit) << unit;
  }
}

// Gives 1, 0 or -1 for the X component of the stored normal. Both zeros give 0, and so does a NaN,
// as neither comparison holds for it.
int NormalSignX(const Workspace& ws, int facet) {
  const float x = ws.Facets(facet, kNormalRow, kX);
  return (x > 0) - (x < 0);
}

// With right normals the corners agree with them wherever the cross product
// has an X component: after every mirror and turn, whichever way round the
// file lists the corners, and for the wall of a cavity.
TEST(MeshShells, OutwardSignFollowsEveryMirrorAndTurn) {
  // The centres lie about 1.41 apart, so the cavity reaches 1.41 + 5 = 6.41 from the outer centre
  // and stays within the radius of 10. Being off centre, it also changes place under the
  // transforms.
  const Mesh hollow =
      Joined({MakeSphere({20, 20, 20}, 10, 12, 20), InsideOut(MakeSphere({21, 20, 19}, 5, 8, 10))});
  for (const Mesh& mesh : {hollow, CornersReversed(hollow)}) {
    Workspace ws;
    ASSERT_TRUE(ReadStl(ws, support::TempFileWith("turns.stl", support::BinaryStlBytes(mesh))).Ok());
    ASSERT_TRUE(SetResolution(ws, "60").Ok());
    FitZone(ws);
    std::vector<Transform> done;
    // The transforms pile up on one workspace, so the second round starts from whatever position
    // the first has left. The trace gives the running number of the transform that failed.
    for (int round = 0; round < 2; ++round) {
      for (Transform transform : kAllTransforms) {
        ApplyTransform(ws, transform);
        FitZone(ws);
        done.push_back(transform);
        SCOPED_TRACE(std::string(TransformOptionName(transform)) + ", transform " +
                     std::to_string(done.size()));
        int told = 0;
        for (int facet = 1; facet <= ws.FacetCount; ++facet) {
          // A corner turn of 0 would let OutwardSignX fall back on the stored normal, and the
          // comparison below would then compare that normal with itself.
          ASSERT_NE(ws.Shells.CornerTurn(facet), 0) << "facet " << facet;
          if (NormalSignX(ws, facet) == 0) continue;
          EXPECT_EQ(OutwardSignX(ws, facet), NormalSignX(ws, facet)) << "facet " << facet;
          ++told;
        }
        // Facets whose normal has no X component are skipped, so this makes sure that more than
        // half were really compared.
        EXPECT_GT(told, ws.FacetCount / 2);
      }
    }
  }
}

TEST(MeshShells, MirrorsFlipTheCornerTurnAndTurnsKeepIt) {
  Workspace ws;
  ASSERT_TRUE(
      ReadStl(ws, support::TempFileWith("flip.stl", support::BinaryStlBytes(MakeBox({0, 0, 0}, {3, 2, 1}))))
          .Ok());
  FitZone(ws);
  // The box lists its corners to match its outward normals, which is a turn of +1 before any
  // transform.
  int expected = +1;
  for (Transform transform : kAllTransforms) {
    ApplyTransform(ws, transform);
    FitZone(ws);
    // A mirror reverses the order of corners as seen from outside; a rotation does not. The sign
    // carries over from one transform to the next, so a second mirror brings it back to +1.
    if (transform == Transform::MirrorX || transform == Transform::MirrorY ||
        transform == Transform::MirrorZ) {
      expected = -expected;
    }
    for (int facet = 1; facet <= ws.FacetCount; ++facet) {
      EXPECT_EQ(ws.Shells.CornerTurn(facet), expected)
          << TransformOptionName(transform) << ", facet " << facet;
    }
  }
}

// Where the corners tell nothing the stored normal decides: an open shell,
// an inconsistent one, a facet parallel to X, and a table set by hand.
TEST(MeshShells, StoredNormalDecidesWhereTheCornersTellNothing) {
  // With one facet gone the shell has a hole, so its corners cannot tell inside from outside and
  // the corner turn is expected to be 0.
  Mesh open = WithoutFacet(MakeBox({0, 0, 0}, {3, 2, 1}), 0);
  // The normals now contradict the corner order, so a match below can come from the stored normal
  // alone.
  for (Triangle& t : open) t.normal = {-t.normal.x, -t.normal.y, -t.normal.z};
  Workspace ws;
  ASSERT_TRUE(ReadStl(ws, support::TempFileWith("open.stl", support::BinaryStlBytes(open))).Ok());
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    EXPECT_EQ(ws.Shells.CornerTurn(facet), 0);
    EXPECT_EQ(OutwardSignX(ws, facet), NormalSignX(ws, facet)) << "facet " << facet;
  }
  // This workspace is filled with no load, so no shell analysis has run on its table.
  Workspace byHand;
  byHand.FacetCount = 1;
  const float corners[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // cross product +X
  for (int k = 0; k < 3; ++k) {
    for (int c = 0; c < 3; ++c) byHand.Facets(1, kFirstVertexRow + k, kX + c) = corners[k][c];
  }
  // The normal points against the cross product of the corners, so -1 shows which of the two
  // decided.
  byHand.Facets(1, kNormalRow, kX) = -1;
  EXPECT_EQ(OutwardSignX(byHand, 1), -1);
}

// Nothing the file holds may make the analysis read or write outside its
// tables: huge coordinates, one edge on every facet, points for facets.
TEST(MeshShells, AnyCornersGiveFactsWithinTheTables) {
  // As large as a load takes: every extent still finite in single precision.
  constexpr float kHuge = std::numeric_limits<float>::max() / 2.5f;
  // The fan's facets share the edge from (0,0,0) to (1,0,0) and have different third corners,
  // which gives 1 + 2 * 3000 = 6001 unshared edges. The huge facets all share their second corner
  // but no edge, so they stay 3000 shells with 3 * 3000 = 9000 unshared edges.
  Mesh fan, huge, points;
  for (int i = 0; i < 3000; ++i) {
    const float f = static_cast<float>(i);
    fan.push_back({{0, 0, 1}, {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{f, 1, f * 0.5f}}});
    huge.push_back(
        {{1, 0, 0}, {Vec3{kHuge, -kHuge, f}, Vec3{-kHuge, kHuge, -kHuge}, Vec3{f, kHuge, -kHuge}}});
    points.push_back({{0, 0, 0}, {Vec3{f, f, f}, Vec3{f, f, f}, Vec3{f, f, f}}});
  }
  // The boxes pass through one another but have no edge in common, so they remain three closed
  // shells.
  const Mesh nested = Joined({MakeBox({-kHuge, -kHuge, -kHuge}, {kHuge, kHuge, kHuge}),
                              MakeBox({-1, -1, -1}, {1, 1, 1}), MakeBox({-kHuge, 0, 0}, {kHuge, 1, 1})});
  const struct {
    const char* name;
    Mesh mesh;
    std::int64_t shells, unshared;
  } cases[] = {
      {"3000 facets on one edge", fan, 1, 1 + 2 * 3000},
      {"huge corners", huge, 3000, 9000},
      {"facets that are points", points, 3000, 0},
      {"boxes of huge and tiny sizes through one another", nested, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Shell and edge counts are compared here; the volume and the normals are not.
    const MeshFacts facts = Loaded(c.mesh);
    EXPECT_EQ(facts.shells, c.shells);
    EXPECT_EQ(facts.unsharedEdges, c.unshared);
  }
}

}  // namespace
}  // namespace stlprep
