// The layer store fed by a real build: every kept layer equals FillGrid as the
// build left it, islands appear where a floating block begins, and a Clear
// drops everything.
#include <gtest/gtest.h>

#include <vector>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::Mesh;

// A block standing on the platform and a second one floating beside it,
// higher up, with a gap under it.
Mesh StandingAndFloatingBlocks() {
  Mesh mesh = MakeBox({0, 0, 0}, {10, 10, 12});
  const Mesh floating = MakeBox({14, 0, 6}, {20, 10, 20});
  mesh.insert(mesh.end(), floating.begin(), floating.end());
  return mesh;
}

// Builds the mesh at resolution 40, keeping each layer in the store and a
// copy of FillGrid as the build left it.
struct StoredBuild {
  explicit StoredBuild(const Mesh& mesh) {
    support::PutMesh(ws, mesh);
    ws.ResX = ws.ResY = ws.ResZ = "40";
    FitZone(ws);
    support::DiscardSurface surface;
    Pictures pictures{surface, surface, surface, surface};
    LayerViewsSink views(ws, pictures);
    LayerCallbacks hooks;
    hooks.inOrder = [&](const BitLayer& layer) {
      store.Add(layer);
      fillGrids.emplace_back(ws.FillGrid.begin(), ws.FillGrid.end());
      return true;
    };
    result = RunBuild(ws, {&views, &hooks});
  }

  Workspace ws;
  LayerStore store;
  std::vector<std::vector<std::int16_t>> fillGrids;  // index 0 is layer 1
  BuildResult result = BuildOutcome{};
};

TEST(LayerStore, KeepsEveryLayerAsTheBuildLeftFillGrid) {
  StoredBuild build(StandingAndFloatingBlocks());
  ASSERT_EQ(build.result.Value().end, BuildEnd::Finished);
  ASSERT_EQ(build.store.LayerCount(), build.result.Value().layersBuilt);
  ASSERT_GT(build.store.LayerCount(), 10);
  for (int z = 1; z <= build.store.LayerCount(); ++z) {
    SCOPED_TRACE(z);
    const LayerRuns& runs = build.store.Layer(z).runs;
    ASSERT_EQ(runs.Columns(), static_cast<int>(build.ws.MaxX) + 1);
    ASSERT_EQ(runs.Rows(), static_cast<int>(build.ws.MaxY) + 1);
    const std::vector<std::int16_t>& grid = build.fillGrids[static_cast<std::size_t>(z - 1)];
    std::int64_t filled = 0;
    for (int y = 0; y < runs.Rows(); ++y) {
      for (int x = 0; x < runs.Columns(); ++x) {
        const bool inGrid = grid[static_cast<std::size_t>(y) * kGridSize + static_cast<std::size_t>(x)] == 1;
        ASSERT_EQ(runs.Cell(x, y), inGrid) << "cell " << x << ", " << y;
        filled += inGrid;
      }
    }
    EXPECT_EQ(runs.Count(), filled);
  }
}

// The floating block's first layer is the one island of the build: all of
// its cells are unsupported and counted; every other layer is held.
TEST(LayerStore, TheFloatingBlockBeginsWithAnIsland) {
  StoredBuild build(StandingAndFloatingBlocks());
  const LayerStore& store = build.store;
  const int blockColumn = static_cast<int>(build.ws.MaxX);  // the floating block's right edge
  int firstBlockLayer = 0;
  for (int z = 1; z <= store.LayerCount() && firstBlockLayer == 0; ++z) {
    if (store.Layer(z).runs.Cell(blockColumn, 0)) firstBlockLayer = z;
  }
  ASSERT_GT(firstBlockLayer, 1) << "the block floats";
  for (int z = 1; z <= store.LayerCount(); ++z) {
    SCOPED_TRACE(z);
    const StoredLayer& layer = store.Layer(z);
    if (z != firstBlockLayer) {
      EXPECT_EQ(layer.support.islands, 0);
      EXPECT_EQ(layer.support.unsupported, 0) << "straight walls stand on the layer below";
      continue;
    }
    EXPECT_EQ(layer.support.islands, 1);
    std::int64_t blockCells = 0;
    for (int y = 0; y < layer.runs.Rows(); ++y) {
      layer.ForEachRun(y, [&](int first, int last, bool inIsland) {
        EXPECT_EQ(inIsland, last == blockColumn) << "run " << first << ".." << last << " of row " << y;
        if (inIsland) blockCells += last - first + 1;
      });
    }
    EXPECT_EQ(layer.support.unsupported, blockCells);
  }
  EXPECT_EQ(store.IslandCounts().size(), static_cast<std::size_t>(store.LayerCount()));
  EXPECT_EQ(store.IslandCounts()[static_cast<std::size_t>(firstBlockLayer - 1)], 1);
}

// Layers kept without their islands, which are then found in two batches on
// every core, get exactly what finding them layer by layer gives: a sphere's
// lower half overhangs in every layer, and blocks float at three heights.
TEST(LayerStore, IslandsFoundLaterOnEveryCoreAreThoseFoundLayerByLayer) {
  Mesh mesh = support::MakeSphere({10, 10, 10}, 10, 24, 32);
  for (float bottom : {3.0F, 9.0F, 15.0F}) {
    const Mesh block = MakeBox({24, 0, bottom}, {28, 4, bottom + 2});
    mesh.insert(mesh.end(), block.begin(), block.end());
  }
  StoredBuild build(mesh);
  const LayerStore& byLayer = build.store;
  ASSERT_GT(byLayer.LayerCount(), 20);
  LayerStore later;
  const int firstBatch = byLayer.LayerCount() / 3;
  for (int z = 1; z <= byLayer.LayerCount(); ++z) {
    later.Keep(byLayer.Layer(z).runs);
    if (z == firstBatch) {
      later.FindIslands();
      EXPECT_EQ(later.IslandsFound(), firstBatch);
    }
  }
  EXPECT_EQ(later.IslandsFound(), firstBatch) << "keeping finds nothing by itself";
  later.FindIslands();
  ASSERT_EQ(later.IslandsFound(), byLayer.LayerCount());
  EXPECT_EQ(later.IslandCounts(), byLayer.IslandCounts());
  EXPECT_EQ(later.UnsupportedCounts(), byLayer.UnsupportedCounts());
  int layersWithIslands = 0;
  for (int z = 1; z <= byLayer.LayerCount(); ++z) {
    EXPECT_EQ(later.Layer(z).support.islandRun, byLayer.Layer(z).support.islandRun) << z;
    layersWithIslands += byLayer.Layer(z).support.islands > 0;
  }
  EXPECT_GE(layersWithIslands, 3) << "the fixture has islands to find";
}

// Layers drawn with islands of known sizes at known heights: the next and
// the previous island layer from every layer, with and without specks.
TEST(LayerStore, NextLayerWithIslandsFindsThemAtTheirHeights) {
  LayerStore store;
  BitLayer layer;
  // Layer z holds a held block; layers 3 and 8 add a speck, layer 6 a 4-cell island.
  for (int z = 1; z <= 10; ++z) {
    layer.Reset(z, 12, 4);
    layer.SetRun(0, 0, 2);
    if (z == 3 || z == 8) layer.SetRun(3, 10, 10);
    if (z == 6) {
      layer.SetRun(2, 6, 7);
      layer.SetRun(3, 6, 7);
    }
    store.Add(layer);
  }
  const struct {
    std::int64_t minCells;
    std::vector<int> islandLayers;
  } cases[] = {{1, {3, 6, 8}}, {2, {6}}, {4, {6}}, {5, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minCells);
    for (int from = 0; from <= 11; ++from) {
      SCOPED_TRACE(from);
      int up = 0, down = 0;
      for (int z : c.islandLayers) {
        if (z > from && up == 0) up = z;
        if (z < from) down = z;
      }
      EXPECT_EQ(store.NextLayerWithIslands(from, 1, c.minCells), up);
      EXPECT_EQ(store.NextLayerWithIslands(from, -1, c.minCells), down);
    }
    std::vector<std::int64_t> counts(10, 0);
    for (int z : c.islandLayers) counts[static_cast<std::size_t>(z - 1)] = 1;
    EXPECT_EQ(store.IslandCounts(c.minCells), counts);
  }
  LayerStore empty;
  EXPECT_EQ(empty.NextLayerWithIslands(0, 1, 1), 0);
  EXPECT_EQ(empty.NextLayerWithIslands(1, -1, 1), 0);
}

TEST(LayerStore, ClearDropsEveryLayer) {
  StoredBuild build(MakeBox({0, 0, 0}, {5, 5, 5}));
  ASSERT_GT(build.store.LayerCount(), 0);
  EXPECT_GT(build.store.Bytes(), 0u);
  build.store.Clear();
  EXPECT_EQ(build.store.LayerCount(), 0);
  EXPECT_EQ(build.store.Columns(), 0);
  BitLayer first;
  first.Reset(1, 3, 2);
  first.Set(1, 1);
  build.store.Add(first);
  EXPECT_EQ(build.store.LayerCount(), 1) << "a new build starts again at layer 1";
  EXPECT_EQ(build.store.Columns(), 3);
}

}  // namespace
}  // namespace stlprep
