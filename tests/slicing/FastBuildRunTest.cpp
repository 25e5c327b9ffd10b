// Whole runs of the fast build against the reference on one, two and many
// threads: Status texts, results, every layer's cells, read in layer order or
// where each is cut, and the four pictures after each layer and at the end,
// whole runs and runs stopped part way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/BuildStatus.h"
#include "slicing/LayerViewsSink.h"
#include "support/RecordingSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::Joined;
using support::MakeBox;
using support::MakePyramid;
using support::MakeSphere;
using support::Mesh;

std::uint64_t PixelHash(const RasterSurface& surface) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint32_t pixel : surface.Pixels()) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

// Where a session reads each layer's cells: in layer order, or on the thread
// that cut it, the in-order half then reading nothing but its number, as the
// tool's and the window's do.
enum class CellsReadAt { InOrder, Cut };

// A window's session on the core: the model loaded, fitted and turned as
// the buttons do, then one build recorded hook by hook.
struct RecordedSession {
  RecordedSession(const Mesh& mesh, int resolution, const std::vector<Transform>& transforms) {
    SetResolution(*ws, std::to_string(resolution));
    support::PutMesh(*ws, mesh);
    FitZone(*ws);
    Show3D(*ws, pictures);
    for (Transform transform : transforms) {
      ApplyTransform(*ws, transform);
      FitZone(*ws);
      Show3D(*ws, pictures);
    }
  }

  // Builds with the hook stopping the run after layer `stopAfter` (0: never).
  void Build(const BuildSettings& settings, int stopAfter = 0, CellsReadAt readAt = CellsReadAt::InOrder,
             LayerViewDrawn layerView = LayerViewDrawn::EveryLayer) {
    BuildStatus status([this](const std::string& text) { statuses.push_back(text); });
    LayerViewsSink views(*ws, pictures, layerView);
    std::vector<BitLayer> cut(static_cast<std::size_t>(std::max(LastLayer(), 0)) + 1);
    LayerCallbacks hooks;
    hooks.inOrder = [&, this, stopAfter](const BitLayer& layer) {
      EXPECT_EQ(statuses.back(), LayerProgressText(layer.LayerZ(), LastLayer()))
          << "the layer's text comes before the layer";
      layers.push_back(readAt == CellsReadAt::InOrder ? layer
                                                      : cut[static_cast<std::size_t>(layer.LayerZ())]);
      layerPictures.push_back({PixelHash(picture2), PixelHash(picture4)});
      return layer.LayerZ() != stopAfter;
    };
    hooks.inOrderReadsCells = readAt == CellsReadAt::InOrder;
    hooks.cut = [&, this](const BitLayer& layer) {
      std::lock_guard lock(builtMutex);
      builtLayers.push_back(layer.LayerZ());
      if (readAt == CellsReadAt::Cut) cut[static_cast<std::size_t>(layer.LayerZ())] = layer;
    };
    result = RunBuild(*ws, {&status, &views, &hooks}, settings);
  }

  int LastLayer() const { return static_cast<int>(ws->MaxZ); }

  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  RasterSurface picture1{kPicture1Size.width, kPicture1Size.height};
  RasterSurface picture2{kPicture2Size.width, kPicture2Size.height};
  RasterSurface picture3{kPicture3Size.width, kPicture3Size.height};
  RasterSurface picture4{kPicture4Size.width, kPicture4Size.height};
  Pictures pictures{picture1, picture2, picture3, picture4};

  BuildResult result = BuildOutcome{};
  std::vector<std::string> statuses;
  std::vector<BitLayer> layers;                             // as each turn in order saw it
  std::vector<std::array<std::uint64_t, 2>> layerPictures;  // Picture2 and Picture4 at each turn
  std::mutex builtMutex;
  std::vector<int> builtLayers;  // as their cuts came, in that order
};

// The first cell in which two layers differ, for a failure message.
std::string CellDifference(const BitLayer& expected, const BitLayer& actual) {
  if (expected.LayerZ() != actual.LayerZ() || expected.Columns() != actual.Columns() ||
      expected.Rows() != actual.Rows()) {
    return "layer " + std::to_string(actual.LayerZ()) + " of " + std::to_string(actual.Columns()) + " x " +
           std::to_string(actual.Rows()) + " cells, expected layer " + std::to_string(expected.LayerZ()) +
           " of " + std::to_string(expected.Columns()) + " x " + std::to_string(expected.Rows());
  }
  for (int y = 0; y < expected.Rows(); ++y) {
    for (int x = 0; x < expected.Columns(); ++x) {
      if (expected.Cell(x, y) != actual.Cell(x, y)) {
        return "layer " + std::to_string(expected.LayerZ()) + " cell (" + std::to_string(x) + ", " +
               std::to_string(y) + ") is " + (actual.Cell(x, y) ? "filled" : "empty");
      }
    }
  }
  return {};
}

void ExpectSameBuild(const RecordedSession& reference, const RecordedSession& fast) {
  ASSERT_EQ(fast.result.Ok(), reference.result.Ok());
  if (reference.result.Ok()) {
    EXPECT_EQ(fast.result.Value().end, reference.result.Value().end);
    EXPECT_EQ(fast.result.Value().layersBuilt, reference.result.Value().layersBuilt);
  } else {
    EXPECT_EQ(fast.result.Why().russian, reference.result.Why().russian);
    EXPECT_EQ(fast.result.Why().english, reference.result.Why().english);
  }
  EXPECT_EQ(fast.statuses, reference.statuses);
  EXPECT_EQ(fast.ws->LayerZ, reference.ws->LayerZ);
  ASSERT_EQ(fast.layers.size(), reference.layers.size());
  for (std::size_t i = 0; i < reference.layers.size(); ++i) {
    EXPECT_EQ(CellDifference(reference.layers[i], fast.layers[i]), "");
    EXPECT_EQ(fast.layerPictures[i], reference.layerPictures[i])
        << "the views when layer " << i + 1 << " is handed on";
  }
  EXPECT_EQ(fast.picture1.Pixels(), reference.picture1.Pixels());
  EXPECT_EQ(fast.picture2.Pixels(), reference.picture2.Pixels());
  EXPECT_EQ(fast.picture3.Pixels(), reference.picture3.Pixels());
  EXPECT_EQ(fast.picture4.Pixels(), reference.picture4.Pixels());
  // Every delivered layer was cut once; layers cut ahead of a stop may come too.
  std::vector<int> built = fast.builtLayers;
  std::sort(built.begin(), built.end());
  EXPECT_TRUE(std::adjacent_find(built.begin(), built.end()) == built.end()) << "a layer cut twice";
  for (const BitLayer& layer : fast.layers) {
    EXPECT_TRUE(std::binary_search(built.begin(), built.end(), layer.LayerZ()))
        << "layer " << layer.LayerZ() << " delivered without its cut";
  }
}

constexpr int kThreadCounts[] = {1, 2, 16};
constexpr CellsReadAt kCellsReadAt[] = {CellsReadAt::InOrder, CellsReadAt::Cut};

const char* Where(CellsReadAt readAt) { return readAt == CellsReadAt::Cut ? "at the cut" : "in order"; }

struct ShapeCase {
  const char* name;
  Mesh mesh;
  int resolution;
  std::vector<Transform> transforms;
};

std::vector<ShapeCase> ShapeCases() {
  return {
      {"empty model", {}, 20, {}},
      {"one layer", MakeBox({0, 0, 0}, {20, 20, 1}), 20, {}},
      {"sphere at R 1", MakeSphere({0, 0, 0}, 5, 12, 24), 1, {}},
      {"sphere at R 2", MakeSphere({0, 0, 0}, 5, 12, 24), 2, {}},
      {"sphere at R 7", MakeSphere({0, 0, 0}, 5, 12, 24), 7, {Transform::TurnY}},
      {"sphere at R 50", MakeSphere({1, 2, 3}, 5, 24, 48), 50, {Transform::MirrorX, Transform::TurnZ}},
      {"sphere at R 200", MakeSphere({0, 0, 0}, 1, 64, 128), 200, {}},
      {"pyramid at R 333", MakePyramid(0, 0, 10, 6, 1, 8), 333, {Transform::TurnX, Transform::MirrorY}},
      // Fitted, the right face lies at x = 140, one column past MaxX.
      {"box past MaxX", MakeBox({0, 0, 0}, {7, 10, 9}), 200, {}},
      {"nested boxes", Joined({MakeBox({0, 0, 0}, {10, 10, 10}), MakeBox({3, 3, 3}, {7, 7, 7})}), 50, {}},
      {"touching boxes",
       Joined(
           {MakeBox({0, 0, 0}, {5, 5, 5}), MakeBox({5, 0, 0}, {10, 5, 3}), MakeBox({0, 5, 0}, {5, 10, 5})}),
       60,
       {Transform::TurnZ}},
      {"wide flat pyramid at R 1200", MakePyramid(0, 0, 60, 40, 0, 2), 1200, {}},
  };
}

TEST(FastBuildRun, WholeRunsEqualTheReference) {
  for (const ShapeCase& shape : ShapeCases()) {
    SCOPED_TRACE(shape.name);
    RecordedSession reference(shape.mesh, shape.resolution, shape.transforms);
    reference.Build({BuildMethod::Reference});
    ASSERT_EQ(reference.result.Value().end, BuildEnd::Finished);
    for (int threads : kThreadCounts) {
      for (CellsReadAt readAt : kCellsReadAt) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, cells read " << Where(readAt));
        RecordedSession fast(shape.mesh, shape.resolution, shape.transforms);
        fast.Build({BuildMethod::Fast, threads}, 0, readAt);
        ExpectSameBuild(reference, fast);
      }
    }
  }
}

// A stop after the first layer, one in the middle and one before the last:
// nothing later is handed on or drawn, whatever was cut ahead of it.
TEST(FastBuildRun, StoppedRunsEqualTheReference) {
  const Mesh sphere = MakeSphere({0, 0, 0}, 5, 24, 48);
  constexpr int kResolution = 60;
  for (int stopAfter : {1, 30, 59}) {
    SCOPED_TRACE(::testing::Message() << "stop after layer " << stopAfter);
    RecordedSession reference(sphere, kResolution, {Transform::TurnX});
    reference.Build({BuildMethod::Reference}, stopAfter);
    ASSERT_EQ(reference.result.Value().end, BuildEnd::Stopped);
    for (int threads : kThreadCounts) {
      for (CellsReadAt readAt : kCellsReadAt) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, cells read " << Where(readAt));
        RecordedSession fast(sphere, kResolution, {Transform::TurnX});
        fast.Build({BuildMethod::Fast, threads}, stopAfter, readAt);
        ExpectSameBuild(reference, fast);
      }
    }
  }
}

// Asked for the last layer's view alone, or for none, the fast build ends
// with the reference's pile and with its last layer's view or the layer view
// the preview left; a build stopped before its last layer leaves the layer
// view as the preview left it too.
TEST(FastBuildRun, ViewsDrawnOnlyForTheEndEqualTheReferencesAtTheEnd) {
  int lastViewsUnlikeThePreviews = 0;
  const auto expectEnd = [](const RecordedSession& reference, int stopAfter,
                            const std::vector<std::uint32_t>& expectedLayerView, const ShapeCase& shape) {
    for (int threads : kThreadCounts) {
      for (LayerViewDrawn layerView : {LayerViewDrawn::LastLayer, LayerViewDrawn::Never}) {
        SCOPED_TRACE(::testing::Message()
                     << threads << " threads, " << (layerView == LayerViewDrawn::Never ? "no" : "the last")
                     << " layer view");
        RecordedSession fast(shape.mesh, shape.resolution, shape.transforms);
        const std::vector<std::uint32_t> previewed = fast.picture2.Pixels();
        fast.Build({BuildMethod::Fast, threads}, stopAfter, CellsReadAt::Cut, layerView);
        ASSERT_TRUE(fast.result.Ok());
        EXPECT_EQ(fast.result.Value().layersBuilt, reference.result.Value().layersBuilt);
        EXPECT_EQ(fast.picture4.Pixels(), reference.picture4.Pixels());
        EXPECT_EQ(fast.picture2.Pixels(), layerView == LayerViewDrawn::Never ? previewed : expectedLayerView);
      }
    }
  };
  for (const ShapeCase& shape : ShapeCases()) {
    SCOPED_TRACE(shape.name);
    RecordedSession reference(shape.mesh, shape.resolution, shape.transforms);
    reference.Build({BuildMethod::Reference});
    if (reference.picture2.Pixels() !=
        RecordedSession(shape.mesh, shape.resolution, shape.transforms).picture2.Pixels()) {
      ++lastViewsUnlikeThePreviews;
    }
    expectEnd(reference, 0, reference.picture2.Pixels(), shape);
  }
  EXPECT_GT(lastViewsUnlikeThePreviews, 3) << "too few cases tell the last layer's view from none";

  const ShapeCase sphere{
      "sphere stopped before its last layer", MakeSphere({0, 0, 0}, 5, 24, 48), 60, {Transform::TurnX}};
  SCOPED_TRACE(sphere.name);
  RecordedSession stopped(sphere.mesh, sphere.resolution, sphere.transforms);
  const std::vector<std::uint32_t> previewed = stopped.picture2.Pixels();
  stopped.Build({BuildMethod::Reference}, 59);
  ASSERT_EQ(stopped.result.Value().end, BuildEnd::Stopped);
  expectEnd(stopped, 59, previewed, sphere);
}

// Both methods refuse extents beyond the grids alike, before any layer.
TEST(FastBuildRun, RefusesWhatTheReferenceRefuses) {
  RecordedSession reference(MakeBox({0, 0, 0}, {4, 4, 4}), 20, {});
  RecordedSession fast(MakeBox({0, 0, 0}, {4, 4, 4}), 20, {});
  reference.ws->MaxX = fast.ws->MaxX = 2001;
  reference.Build({BuildMethod::Reference});
  fast.Build({BuildMethod::Fast, 4});
  EXPECT_FALSE(fast.result.Ok());
  ExpectSameBuild(reference, fast);
}

// On surfaces other than pixel buffers the views cannot be drawn ahead: on
// any number of threads they get the same calls in the same order.
TEST(FastBuildRun, OtherSurfacesGetTheSameCallsOnAnyNumberOfThreads) {
  struct Journal {
    RecordingSurface top, layer, wire, pile;
    std::vector<std::string> statuses;
  };
  const auto record = [](int threads, Journal& journal) {
    Workspace ws;
    support::PutMesh(ws, MakeSphere({0, 0, 0}, 5, 24, 48));
    ws.ResX = ws.ResY = ws.ResZ = "40";
    FitZone(ws);
    BuildStatus status([&journal](const std::string& text) { journal.statuses.push_back(text); });
    LayerViewsSink views(ws, Pictures{journal.top, journal.layer, journal.wire, journal.pile});
    RunBuild(ws, {&status, &views}, {BuildMethod::Fast, threads});
  };
  Journal one, many;
  record(1, one);
  record(16, many);
  EXPECT_EQ(many.statuses, one.statuses);
  EXPECT_FALSE(one.layer.Calls().empty());
  EXPECT_TRUE(many.layer.Calls() == one.layer.Calls());
  EXPECT_TRUE(many.pile.Calls() == one.pile.Calls());
  EXPECT_TRUE(many.top.Calls().empty() && many.wire.Calls().empty());
}

}  // namespace
}  // namespace stlprep
