// The tally of a build's layers against the store that keeps them all: the
// same filled cells, islands and unsupported cells, across its batches.
#include <gtest/gtest.h>

#include <vector>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerTally.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::Mesh;

// A sphere whose lower half overhangs in every layer, with blocks of two
// sizes floating at heights that fall into different batches of layers.
Mesh SphereAndFloatingBlocks() {
  Mesh mesh = support::MakeSphere({10, 10, 10}, 10, 24, 32);
  for (float bottom : {2.0F, 7.0F, 12.5F, 17.0F}) {
    for (const Mesh& block : {MakeBox({24, 0, bottom}, {28, 4, bottom + 1}),
                              MakeBox({24, 8, bottom + 1}, {24.3F, 8.3F, bottom + 2})}) {
      mesh.insert(mesh.end(), block.begin(), block.end());
    }
  }
  return mesh;
}

TEST(LayerTally, CountsWhatTheStoreOfEveryLayerCounts) {
  Workspace ws;
  support::PutMesh(ws, SphereAndFloatingBlocks());
  ws.ResX = ws.ResY = ws.ResZ = "300";
  FitZone(ws);
  support::DiscardSurface surface;
  LayerViewsSink views(ws, Pictures{surface, surface, surface, surface});
  LayerStore store;
  const std::int64_t minimums[] = {1, 40};
  LayerTally every(minimums[0]), large(minimums[1]);
  LayerRunsSink runs([&](LayerRuns layer) {
    every.Take(layer);
    large.Take(layer);
    store.Keep(std::move(layer));
  });
  ASSERT_TRUE(RunBuild(ws, {&views, &runs}, {BuildMethod::Fast, 4}).Ok());
  store.FindIslands();
  every.Finish();
  large.Finish();
  ASSERT_GT(store.LayerCount(), 200) << "more layers than a few batches";

  std::vector<std::int64_t> filled;
  for (int z = 1; z <= store.LayerCount(); ++z) filled.push_back(store.Layer(z).runs.Count());
  EXPECT_EQ(every.Filled(), filled);
  EXPECT_EQ(large.Filled(), filled);
  EXPECT_EQ(every.Unsupported(), store.UnsupportedCounts());
  EXPECT_EQ(every.Islands(), store.IslandCounts(minimums[0]));
  EXPECT_EQ(large.Islands(), store.IslandCounts(minimums[1]));
  EXPECT_NE(store.IslandCounts(minimums[0]), store.IslandCounts(minimums[1]))
      << "the specks count only from 1";
  int layersWithIslands = 0;
  for (std::int64_t islands : every.Islands()) layersWithIslands += islands > 0;
  EXPECT_GE(layersWithIslands, 8) << "the fixture has islands in several batches";
}

TEST(LayerTally, ANewTallyAndAFinishedOneHoldWhatWasTaken) {
  LayerTally tally(1);
  tally.Finish();
  EXPECT_TRUE(tally.Filled().empty() && tally.Islands().empty() && tally.Unsupported().empty());
}

}  // namespace
}  // namespace stlprep
