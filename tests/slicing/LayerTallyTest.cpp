// The tally of a build's layers against the store that keeps them all: the
// same filled cells, islands and unsupported cells, on any number of threads,
// by the reference and up to a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerTally.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::Mesh;

// A sphere whose lower half overhangs in every layer, with blocks of two
// sizes floating at several heights.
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

// Counted as each build cuts its layers, on one thread, on many, by the
// reference, and up to a stop: what the store of every layer counts for the
// layers handed on.
TEST(LayerTally, CountsWhatTheStoreOfEveryLayerCounts) {
  Workspace ws;
  support::PutMesh(ws, SphereAndFloatingBlocks());
  ws.ResX = ws.ResY = ws.ResZ = "300";
  FitZone(ws);
  const struct {
    const char* name;
    BuildSettings settings;
    int stopAfter;  // 0: never
  } kCases[] = {
      {"4 threads", {BuildMethod::Fast, 4}, 0},
      {"1 thread", {BuildMethod::Fast, 1}, 0},
      {"16 threads", {BuildMethod::Fast, 16}, 0},
      {"the reference", {BuildMethod::Reference}, 0},
      {"stopped after 150", {BuildMethod::Fast, 16}, 150},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LayerStore store;
    const std::int64_t minimums[] = {1, 40};
    LayerTally every(minimums[0]), large(minimums[1]);
    LayerRunsSink runs([&](LayerRuns layer) { store.Keep(std::move(layer)); });
    LayerCallbacks stop;
    stop.inOrder = [&](const BitLayer& layer) { return layer.LayerZ() != c.stopAfter; };
    stop.inOrderReadsCells = false;
    ASSERT_TRUE(RunBuild(ws, {&runs, &every, &large, &stop}, c.settings).Ok());
    store.FindIslands();
    ASSERT_GT(store.LayerCount(), 140) << "more layers than a few in flight";
    ASSERT_EQ(store.LayerCount(), c.stopAfter != 0 ? c.stopAfter : static_cast<int>(ws.MaxZ));

    std::vector<std::int64_t> filled;
    for (int z = 1; z <= store.LayerCount(); ++z) filled.push_back(store.Layer(z).runs.Count());
    const auto asVector = [](std::span<const std::int64_t> counts) {
      return std::vector<std::int64_t>(counts.begin(), counts.end());
    };
    EXPECT_EQ(asVector(every.Filled()), filled);
    EXPECT_EQ(asVector(large.Filled()), filled);
    EXPECT_EQ(asVector(every.Unsupported()), store.UnsupportedCounts());
    EXPECT_EQ(asVector(every.Islands()), store.IslandCounts(minimums[0]));
    EXPECT_EQ(asVector(large.Islands()), store.IslandCounts(minimums[1]));
    EXPECT_NE(store.IslandCounts(minimums[0]), store.IslandCounts(minimums[1]))
        << "the specks count only from 1";
    int layersWithIslands = 0;
    for (std::int64_t islands : every.Islands()) layersWithIslands += islands > 0;
    EXPECT_GE(layersWithIslands, 4) << "the fixture has islands at several heights";
  }
}

// A new tally holds nothing; after a build of an empty model, a count of no
// cells for each of its layers.
TEST(LayerTally, ANewTallyHoldsNothingAndAnEmptyModelsLayersNoCells) {
  LayerTally tally(1);
  EXPECT_TRUE(tally.Filled().empty() && tally.Islands().empty() && tally.Unsupported().empty());
  Workspace ws;
  ws.ResX = ws.ResY = ws.ResZ = "20";
  FitZone(ws);
  const BuildResult built = RunBuild(ws, {&tally}, {BuildMethod::Fast, 4});
  ASSERT_TRUE(built.Ok());
  const auto layers = static_cast<std::size_t>(built.Value().layersBuilt);
  EXPECT_EQ(tally.Filled().size(), layers);
  EXPECT_EQ(std::count(tally.Filled().begin(), tally.Filled().end(), 0), static_cast<std::ptrdiff_t>(layers));
  EXPECT_EQ(std::count(tally.Islands().begin(), tally.Islands().end(), 0),
            static_cast<std::ptrdiff_t>(layers));
}

}  // namespace
}  // namespace stlprep
