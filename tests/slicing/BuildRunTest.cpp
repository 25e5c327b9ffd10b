// The layer build run: its Status texts, the order of the work per layer, the
// stop hook and the refusal of extents beyond the grids; then whole solids
// cut end to end, whose filled cells must add up to their volume.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/BuildStatus.h"
#include "slicing/LayerViews.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/RecordingSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = SurfaceCall::Kind;
using support::DiscardSurface;
using support::MakeBox;
using support::MakePyramid;
using support::MakeSphere;
using support::Mesh;
using support::PutMesh;

struct RecordedBuild {
  BuildResult Run() { return RunBuild(ws, {&status, &views, &hooks}); }

  Workspace ws;
  RecordingSurface top, layer, wire, pile;
  Pictures pictures{top, layer, wire, pile};
  BuildStatus status{[this](const std::string& text) {
    statuses.push_back(text);
    layerCallsAtStatus.push_back(layer.Calls().size());
  }};
  LayerViewsSink views{ws, pictures};
  LayerCallbacks hooks;
  std::vector<std::string> statuses;
  std::vector<std::size_t> layerCallsAtStatus;  // Picture2's calls when each text came
};

TEST(BuildRun, ProgressTextHasABlankBeforeEachNumber) {
  EXPECT_EQ(LayerProgressText(7, 120), "Слой 7 из  120...");
  EXPECT_EQ(LayerProgressText(1, 57), "Слой 1 из  57...");
}

TEST(BuildRun, ShowsEachLayerBeforeCuttingItAndThenDone) {
  RecordedBuild build;
  build.ws.MaxZ = 57;
  BuildResult result = build.Run();
  EXPECT_EQ(result.Value().end, BuildEnd::Finished);
  EXPECT_EQ(result.Value().layersBuilt, 57);
  ASSERT_EQ(build.statuses.size(), 58u);
  EXPECT_EQ(build.statuses.front(), "Слой 1 из  57...");
  EXPECT_EQ(build.statuses[56], "Слой 57 из  57...");
  EXPECT_EQ(build.statuses.back(), kBuildDoneText);
  // MaxX = MaxY = 0: each layer is one Cls and one Refresh of Picture2.
  for (std::size_t i = 0; i < build.statuses.size(); ++i) EXPECT_EQ(build.layerCallsAtStatus[i], 2 * i);
  EXPECT_EQ(build.pile.CountOf(Kind::Cls), 0u) << "the pile is never cleared by the build";
}

TEST(BuildRun, WithoutLayersOnlySaysDone) {
  for (double maxZ : {0.0, 0.5, -3.0}) {
    SCOPED_TRACE(maxZ);
    RecordedBuild build;
    build.ws.MaxX = build.ws.MaxY = 200;
    build.ws.MaxZ = maxZ;
    int hookCalls = 0;
    build.hooks.inOrder = [&](const BitLayer&) { return ++hookCalls > 0; };
    BuildResult result = build.Run();
    EXPECT_EQ(result.Value().end, BuildEnd::Finished);
    EXPECT_EQ(result.Value().layersBuilt, 0);
    EXPECT_THAT(build.statuses, ElementsAre(kBuildDoneText));
    EXPECT_THAT(build.layer.Calls(), IsEmpty());
    EXPECT_THAT(build.pile.Calls(), IsEmpty());
    EXPECT_EQ(hookCalls, 0);
  }
}

TEST(BuildRun, TheLayerHookStopsTheRun) {
  RecordedBuild build;
  PutMesh(build.ws, MakeBox({0, 0, 0}, {4, 4, 5}));
  build.ws.MaxX = build.ws.MaxY = 4;
  build.ws.MaxZ = 5;
  std::vector<int> layersSeen;
  std::vector<std::int64_t> filledSeen;
  build.hooks.inOrder = [&](const BitLayer& layer) {
    layersSeen.push_back(layer.LayerZ());
    filledSeen.push_back(layer.Count());
    EXPECT_EQ(layer.Columns(), 5);
    EXPECT_EQ(layer.Rows(), 5);
    for (int y = 0; y <= 4; ++y) {
      for (int x = 0; x <= 4; ++x)
        EXPECT_EQ(layer.Cell(x, y), build.ws.FillCell(x, y) == 1) << x << ", " << y;
    }
    return layer.LayerZ() < 2;
  };
  BuildResult result = build.Run();
  EXPECT_EQ(result.Value().end, BuildEnd::Stopped);
  EXPECT_EQ(result.Value().layersBuilt, 2);
  EXPECT_THAT(layersSeen, ElementsAre(1, 2));
  EXPECT_THAT(filledSeen, ElementsAre(25, 25)) << "the hook sees the finished layer";
  EXPECT_THAT(build.statuses, ElementsAre("Слой 1 из  5...", "Слой 2 из  5...", kBuildStoppedText));
  EXPECT_EQ(build.layer.CountOf(Kind::Cls), 2u);
  EXPECT_EQ(build.pile.CountOf(Kind::PSet), 2u * 25u);
}

// A stop asked for during the last layer comes when nothing is left to stop:
// the build has made every layer and says so.
TEST(BuildRun, AStopAfterTheLastLayerStillEndsDone) {
  RecordedBuild build;
  build.ws.MaxZ = 3;
  build.hooks.inOrder = [](const BitLayer& layer) { return layer.LayerZ() < 3; };
  BuildResult result = build.Run();
  EXPECT_EQ(result.Value().end, BuildEnd::Finished);
  EXPECT_EQ(result.Value().layersBuilt, 3);
  EXPECT_EQ(build.statuses.back(), kBuildDoneText);
}

// The views read the column right of the model; the grids end at 2001.
TEST(BuildRun, RefusesExtentsBeyondTheGridsBeforeCutting) {
  struct ExtentCase {
    double maxX, maxY;
    bool refused;
  };
  for (ExtentCase c : {ExtentCase{2001, 10, true}, ExtentCase{10, 2002, true}, ExtentCase{1e9, 1e9, true},
                       ExtentCase{2000, 2001, false}}) {
    SCOPED_TRACE(::testing::Message() << c.maxX << " x " << c.maxY);
    RecordedBuild build;
    build.ws.MaxX = c.maxX;
    build.ws.MaxY = c.maxY;
    build.ws.MaxZ = 1;
    build.ws.CrossCell(3, 3) = 5;
    BuildResult result = build.Run();
    if (c.refused) {
      ASSERT_FALSE(result.Ok());
      EXPECT_THAT(result.Why().russian, ::testing::HasSubstr("по Y не более 2001"));
      EXPECT_THAT(result.Why().english, ::testing::HasSubstr("at most 2000 cells along X and 2001 along Y"));
      EXPECT_THAT(build.statuses, IsEmpty());
      EXPECT_THAT(build.layer.Calls(), IsEmpty());
      EXPECT_EQ(build.ws.CrossCell(3, 3), 5) << "no layer was cut";
    } else {
      ASSERT_TRUE(result.Ok());
      EXPECT_EQ(result.Value().end, BuildEnd::Finished);
      EXPECT_EQ(build.ws.CrossCell(3, 3), 0);
    }
  }
}

// A build of a narrower model after a wider one: the stale column MaxX + 1
// left by the first must not turn the last cells of the second grey.
TEST(BuildRun, AWiderEarlierBuildLeavesNoGreyEdge) {
  RecordedBuild build;
  PutMesh(build.ws, MakeBox({0, 0, 0}, {8, 3, 2}));
  build.ws.MaxX = 8;
  build.ws.MaxY = 3;
  build.ws.MaxZ = 1;
  ASSERT_EQ(build.Run().Value().end, BuildEnd::Finished);
  PutMesh(build.ws, MakeBox({0, 0, 0}, {5, 3, 2}));
  build.ws.MaxX = 5;
  build.pile.Forget();
  ASSERT_EQ(build.Run().Value().end, BuildEnd::Finished);
  ASSERT_EQ(build.ws.FillCell(6, 0), 1) << "the stale cell is still there";
  std::vector<SurfaceCall> points = build.pile.CallsOf(Kind::PSet);
  ASSERT_EQ(points.size(), 24u);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(points[row * 6 + 4].colour, kPileCellColour) << "row " << row;
    EXPECT_EQ(points[row * 6 + 5].colour, kRunEndColour) << "row " << row;
  }
}

// Filled cells of every layer of a fitted model, counted in the layer hook.
struct SolidLayers {
  BuildResult result = BuildOutcome{};
  std::vector<long> filledPerLayer;  // index 0 is layer 1
  long Total() const {
    long total = 0;
    for (long n : filledPerLayer) total += n;
    return total;
  }
};

SolidLayers CutFitted(const Mesh& mesh) {
  Workspace ws;
  PutMesh(ws, mesh);
  FitZone(ws);
  DiscardSurface surface;
  Pictures pictures{surface, surface, surface, surface};
  SolidLayers layers;
  LayerViewsSink views(ws, pictures);
  LayerCallbacks hooks;
  hooks.inOrder = [&](const BitLayer& layer) {
    layers.filledPerLayer.push_back(static_cast<long>(layer.Count()));
    return true;
  };
  layers.result = RunBuild(ws, {&views, &hooks});
  return layers;
}

TEST(BuildRun, AClosedCubeFillsEveryLayerWholly) {
  SolidLayers layers = CutFitted(MakeBox({-3, 2, 5}, {7, 12, 15}));
  EXPECT_EQ(layers.result.Value().end, BuildEnd::Finished);
  ASSERT_EQ(layers.filledPerLayer.size(), 200u);
  for (std::size_t i = 0; i < layers.filledPerLayer.size(); ++i) {
    EXPECT_EQ(layers.filledPerLayer[i], 201L * 201L) << "layer " << i + 1;
  }
}

// Fitted, the box's X extent is 7 / 10 of 200 in single precision: MaxX is
// 139 while its right face lies at x = 140, one column past MaxX. Each row's
// exit is marked there, and the rows must still fill up to column 139.
TEST(BuildRun, ABoxWhoseRightFaceLiesPastMaxXStillFills) {
  SolidLayers layers = CutFitted(MakeBox({0, 0, 0}, {7, 10, 9}));
  ASSERT_EQ(layers.filledPerLayer.size(), 179u);
  for (std::size_t i = 0; i < layers.filledPerLayer.size(); ++i) {
    EXPECT_EQ(layers.filledPerLayer[i], 140L * 201L) << "layer " << i + 1;
  }
}

void ExpectVolume(const SolidLayers& layers, double volume) {
  EXPECT_NEAR(static_cast<double>(layers.Total()), volume, 0.02 * volume);
}

TEST(BuildRun, AClosedSphereFillsItsVolume) {
  SolidLayers layers = CutFitted(MakeSphere({0, 0, 0}, 1, 64, 128));
  ASSERT_EQ(layers.filledPerLayer.size(), 200u);
  ExpectVolume(layers, 4.0 / 3.0 * std::numbers::pi * 100 * 100 * 100);
}

// The faces of this pyramid meet many layer planes at half-cell positions;
// with ties of a step's row going to the even row every odd layer came out
// empty.
TEST(BuildRun, APyramidHasNoEmptyLayerAndFillsItsVolume) {
  SolidLayers layers = CutFitted(MakePyramid(0, 0, 200, 200, 0, 200));
  ASSERT_EQ(layers.filledPerLayer.size(), 200u);
  for (int layerZ = 1; layerZ <= 198; ++layerZ) {
    EXPECT_GT(layers.filledPerLayer[layerZ - 1], 0) << "layer " << layerZ;
  }
  ExpectVolume(layers, 200.0 * 200.0 * 200.0 / 3.0);
}

}  // namespace
}  // namespace stlprep
