// The shell analysis gives the same result however many threads run it: the
// same corner turn for every facet and the same facts, volume to the last bit.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/MeshShells.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::InsideOut;
using support::Joined;
using support::MakeBox;
using support::MakeSphere;
using support::Mesh;
using support::Vec3;

// Large enough for many buckets, tasks and union-find races: a hollow sphere
// holding a ring of small boxes in its wall's cavity, a sphere with a third of
// its normals reversed, and strewn triangles that share no edge.
Mesh ManyShells() {
  Mesh boxes;
  for (int i = 0; i < 40; ++i) {
    const float x = 14 + 0.3f * static_cast<float>(i);
    boxes = Joined({boxes, MakeBox({x, 19, 19}, {x + 0.2f, 21, 21})});
  }
  Mesh flipped = MakeSphere({60, 20, 20}, 8, 60, 120);
  for (std::size_t i = 0; i < flipped.size(); i += 3) flipped[i].normal.x = -flipped[i].normal.x;
  Mesh strewn;
  support::SteadyRandom random(7);
  auto next = [&random](float range) { return random.Next(range); };
  for (int i = 0; i < 20000; ++i) {
    const float x = next(100), y = next(60), z = next(80);
    strewn.push_back(
        {{0, 0, 1}, {Vec3{x, y, z}, Vec3{x + next(1), y, z}, Vec3{x, y + next(1), z + next(1)}}});
  }
  return Joined({MakeSphere({20, 20, 20}, 12, 120, 240), InsideOut(MakeSphere({20, 20, 20}, 9, 90, 180)),
                 boxes, flipped, strewn});
}

struct Analysis {
  std::vector<int> turns;  // facet n's at n - 1
  MeshFacts facts;
};

Analysis LoadedWithThreads(const std::string& path, int threads) {
  const tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(threads));
  Workspace ws;
  EXPECT_TRUE(ReadStl(ws, path).Ok());
  Analysis analysis;
  analysis.facts = ws.Shells.Facts().value_or(MeshFacts{});
  for (int facet = 1; facet <= ws.FacetCount; ++facet) analysis.turns.push_back(ws.Shells.CornerTurn(facet));
  return analysis;
}

TEST(ShellThreads, EveryThreadCountGivesTheOneThreadResult) {
  const std::string path = support::TempFileWith("shell-threads.stl", support::BinaryStlBytes(ManyShells()));
  const Analysis alone = LoadedWithThreads(path, 1);
  ASSERT_EQ(alone.facts.shells, 2 + 40 + 1 + 20000);
  ASSERT_GT(alone.facts.normalsAgainstOutside, 0);
  for (const int threads : {2, 3, 8, 16, 16, 16}) {
    SCOPED_TRACE(threads);
    const Analysis many = LoadedWithThreads(path, threads);
    EXPECT_EQ(many.turns, alone.turns);
    EXPECT_EQ(many.facts.shells, alone.facts.shells);
    EXPECT_EQ(many.facts.normalsAgainstOutside, alone.facts.normalsAgainstOutside);
    EXPECT_EQ(many.facts.unsharedEdges, alone.facts.unsharedEdges);
    EXPECT_EQ(many.facts.sameWayEdges, alone.facts.sameWayEdges);
    EXPECT_EQ(many.facts.volume, alone.facts.volume);  // the same sum in the same order: equal bits
    EXPECT_EQ(many.facts.volumeMm3, alone.facts.volumeMm3);
  }
}

}  // namespace
}  // namespace stlprep
