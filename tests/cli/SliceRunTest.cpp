// Whole headless runs on models made in code, their layer and islands images
// read back and held against the core's cells, on every thread count, and a
// stop taken between the views.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "WindowSession.h"
#include "cli/InProcessRun.h"
#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "model/Workspace.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerSink.h"
#include "slicing/LayerViewsSink.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ModelFile;
using support::ReadPng;
using support::ReadWholeFile;
using support::RunInProcess;
using support::RunOutput;
using support::WindowSession;

// The number is padded to four digits, so layer 7 is "layer-0007.png" and the names sort in layer
// order.
std::string LayerName(int layer) {
  char name[32];
  std::snprintf(name, sizeof name, "layer-%04d.png", layer);
  return name;
}

// The cube's side of 10 is divided into 20 steps, and both ends count as cells, so x and y run
// from 0 to 20: 21 by 21, or 441 filled cells in a layer. Images are numbered from 1 to 20.
TEST(SliceRun, CubeAtTwentyFillsEveryCellOfEveryLayer) {
  SliceOptions options;
  options.modelPath = ModelFile("run-cube", support::MakeBox({0, 0, 0}, {10, 10, 10}));
  options.resolution = "20";
  options.outputFolder = FreshFolder("run-cube-out");
  RunOutput run = RunInProcess(options);
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "") << "with an output folder nothing goes to standard output";

  std::set<std::string> expectedNames = {"summary.json"};
  for (int layer = 1; layer <= 20; ++layer) expectedNames.insert(LayerName(layer));
  // Comparing whole sets catches a surplus file as well as a missing one.
  EXPECT_EQ(FileNames(options.outputFolder), expectedNames);
  for (int layer = 1; layer <= 20; ++layer) {
    SCOPED_TRACE(LayerName(layer));
    support::PngFile png = ReadPng(options.outputFolder + "/" + LayerName(layer));
    ASSERT_TRUE(png.ok) << png.message;
    EXPECT_EQ(png.width, 21);
    EXPECT_EQ(png.height, 21);
    EXPECT_EQ(png.channels, 1);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.bytes, std::vector<std::uint8_t>(21 * 21, 255));
  }
  const std::string summary = ReadWholeFile(options.outputFolder + "/summary.json");
  // The first count is written here and the loop adds 19 more; the closing bracket in the search
  // makes sure that the list ends after 20 layers.
  std::string fullLayers = "\"layers\": [441";
  for (int layer = 2; layer <= 20; ++layer) fullLayers += ", 441";
  EXPECT_NE(summary.find(fullLayers + "]"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"extents\": {\"MaxX\": 20, \"MaxY\": 20, \"MaxZ\": 20}"), std::string::npos)
      << summary;
  EXPECT_NE(summary.find("\"facets\": 12,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"span\": 10,"), std::string::npos) << summary;
}

TEST(SliceRun, LayerImagesHoldTheFillGridRowByRow) {
  // A pyramid's layers shrink upward and are not symmetric in x and y, so a
  // transposed or flipped image cannot pass.
  SliceOptions options;
  options.modelPath = ModelFile("run-rows", support::MakePyramid(0, 0, 12, 5, 0, 9));
  options.resolution = "24";
  options.outputFolder = FreshFolder("run-rows-out");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);

  // A second session prepares the same model with the same options, which gives the cells to hold
  // the written images against.
  WindowSession window(options, false);
  const Workspace& ws = *window.ws;
  const int width = static_cast<int>(ws.MaxX) + 1;
  const int height = static_cast<int>(ws.MaxY) + 1;
  LayerCallbacks hooks;
  // FillCell takes only x and y and answers for one layer at a time, so each image has to be
  // compared inside this hook, while its layer is the current one, and not after the build.
  hooks.inOrder = [&](const BitLayer& built) {
    const int layerZ = built.LayerZ();
    SCOPED_TRACE(LayerName(layerZ));
    support::PngFile png = ReadPng(options.outputFolder + "/" + LayerName(layerZ));
    EXPECT_TRUE(png.ok) << png.message;
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    // The sizes are tested again with a plain return because the ASSERT macros return nothing and
    // cannot be used in a lambda that returns bool. Without this, an image of the wrong size would
    // be read past its end.
    if (png.width != width || png.height != height) return false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Pixels are stored row by row, so cell (x, y) is at y * width + x: with a width of 25,
        // cell (3, 2) is byte 53.
        EXPECT_EQ(png.bytes[static_cast<std::size_t>(y * width + x)], ws.FillCell(x, y) == 1 ? 255 : 0)
            << "cell " << x << ", " << y;
      }
    }
    // HasFailure looks at the whole test so far, so after the first mismatch the hook answers
    // false.
    return !::testing::Test::HasFailure();
  };
  LayerViewsSink views(*window.ws, Pictures{window.top, window.layer, window.wireframe, window.stack});
  BuildResult built = RunBuild(*window.ws, {&views, &hooks});
  // Without this count, a build that ended early would leave the upper images uncompared and still
  // pass.
  EXPECT_EQ(built.Value().layersBuilt, static_cast<int>(ws.MaxZ));
  EXPECT_TRUE(std::filesystem::exists(options.outputFolder + "/" + LayerName(static_cast<int>(ws.MaxZ))));
  EXPECT_FALSE(
      std::filesystem::exists(options.outputFolder + "/" + LayerName(static_cast<int>(ws.MaxZ) + 1)));
}

// A block on the platform and a block floating beside it: the floating
// block's lowest layer is an island in its image (255) and in the summary,
// the other filled cells are 128, and without --islands no image is written.
TEST(SliceRun, IslandImagesMarkWhereAFloatingBlockBegins) {
  // The blocks are 4 apart in x, and the second starts at height 6. The whole is 20 long, so at
  // resolution 40 a cell is half a unit: the standing block ends at x cell 20 and the floating one
  // begins at 28.
  support::Mesh mesh = support::MakeBox({0, 0, 0}, {10, 10, 12});
  const support::Mesh floating = support::MakeBox({14, 0, 6}, {20, 10, 20});
  mesh.insert(mesh.end(), floating.begin(), floating.end());
  SliceOptions options;
  options.modelPath = ModelFile("run-islands", mesh);
  options.resolution = "40";
  options.outputFolder = FreshFolder("run-islands-out");
  options.islands = true;
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);

  // The session's summary supplies the island and unsupported counts that the images are held
  // against.
  WindowSession window(options, true);
  const int lastLayer = static_cast<int>(window.ws->MaxZ);
  const std::size_t width = static_cast<std::size_t>(window.ws->MaxX) + 1;
  int islandLayers = 0;
  for (int z = 1; z <= lastLayer; ++z) {
    SCOPED_TRACE(z);
    const support::PngFile layer = ReadPng(options.outputFolder + "/" + LayerName(z));
    char name[32];
    std::snprintf(name, sizeof name, "islands-%04d.png", z);
    const support::PngFile islands = ReadPng(options.outputFolder + "/" + name);
    ASSERT_TRUE(layer.ok && islands.ok) << layer.message << islands.message;
    // Both images are read with one index below, so their sizes must agree first.
    ASSERT_EQ(islands.bytes.size(), layer.bytes.size());
    EXPECT_EQ(islands.channels, 1);
    std::int64_t islandCells = 0;
    for (std::size_t i = 0; i < layer.bytes.size(); ++i) {
      // A cell is black in the islands image exactly when it is black in the layer image: marking
      // may change the shade of a filled cell but never adds or removes one.
      ASSERT_EQ(islands.bytes[i] == 0, layer.bytes[i] == 0) << "cell " << i % width << ", " << i / width;
      if (islands.bytes[i] == 255) {
        ++islandCells;
        // The image is 41 cells wide, so the middle is 20, the last column of the standing block.
        // An island cell must lie beyond it.
        EXPECT_GT(i % width, width / 2) << "only the floating block is an island";
      } else if (islands.bytes[i] != 0) {
        EXPECT_EQ(islands.bytes[i], 128);
      }
    }
    // Layers are numbered from 1 and the summary's lists from 0, hence z - 1.
    const std::int64_t counted = window.summary.islands[static_cast<std::size_t>(z - 1)];
    EXPECT_EQ(counted > 0, islandCells > 0);
    if (islandCells > 0) {
      ++islandLayers;
      EXPECT_EQ(counted, 1);
      // The layer has a single island and nothing else without support, so its unsupported cells
      // are just the white pixels counted above.
      EXPECT_EQ(window.summary.unsupported[static_cast<std::size_t>(z - 1)], islandCells);
    }
  }
  // Only the block's lowest layer counts: each layer above it rests on the one below.
  EXPECT_EQ(islandLayers, 1);
  EXPECT_NE(ReadWholeFile(options.outputFolder + "/summary.json").find("\"islands\": [0, 0,"),
            std::string::npos);

  // The block's first layer is one island of `blockCells` cells: a minimum
  // of that size keeps it, one cell more hides it from images and summary.
  const auto islandLayer =
      static_cast<std::size_t>(std::find(window.summary.islands.begin(), window.summary.islands.end(), 1) -
                               window.summary.islands.begin());
  const std::int64_t blockCells = window.summary.unsupported[islandLayer];
  // The limit is inclusive, which takes both sizes to show: an island of exactly the minimum
  // stays, and one that is a cell short of it goes.
  for (const std::int64_t minCells : {blockCells, blockCells + 1}) {
    SCOPED_TRACE(minCells);
    const bool kept = minCells == blockCells;
    SliceOptions withMinimum = options;
    withMinimum.minIslandCells = static_cast<int>(minCells);
    withMinimum.outputFolder = FreshFolder("run-islands-min");
    ASSERT_EQ(RunInProcess(withMinimum).exitStatus, kExitSuccess);
    char name[32];
    std::snprintf(name, sizeof name, "islands-%04d.png", static_cast<int>(islandLayer) + 1);
    const support::PngFile islands = ReadPng(withMinimum.outputFolder + "/" + name);
    // A dropped island leaves no white pixel at all, not merely fewer.
    EXPECT_EQ(std::count(islands.bytes.begin(), islands.bytes.end(), 255), kept ? blockCells : 0);
    const auto json = nlohmann::json::parse(ReadWholeFile(withMinimum.outputFolder + "/summary.json"));
    std::vector<std::int64_t> expected = window.summary.islands;
    if (!kept) expected[islandLayer] = 0;
    EXPECT_EQ(json["islands"].get<std::vector<std::int64_t>>(), expected);
    // The minimum affects islands only. The unsupported cells are reported in full in both runs,
    // even where the island they form is dropped.
    EXPECT_EQ(json["unsupported"].get<std::vector<std::int64_t>>(), window.summary.unsupported);
  }

  options.islands = false;
  options.outputFolder = FreshFolder("run-islands-off");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  for (const std::string& file : FileNames(options.outputFolder))
    EXPECT_FALSE(file.starts_with("islands-")) << file;
}

// The fast build on any number of threads and the reference procedures
// write the same files, byte for byte.
TEST(SliceRun, EveryThreadCountAndTheReferenceWriteTheSameFiles) {
  // The reference run comes first and is the yardstick. Each later run copies its options and
  // changes only the method, the thread count and the folder, so a difference in the files can
  // come from nothing else.
  SliceOptions options;
  options.modelPath = ModelFile("run-methods", support::MakeSphere({1, 2, 3}, 5, 24, 48));
  options.resolution = "60";
  options.transforms = {Transform::TurnX, Transform::MirrorZ};
  options.views = true;
  options.reference = true;
  options.outputFolder = FreshFolder("run-methods-reference");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  const std::set<std::string> names = FileNames(options.outputFolder);
  // 60 layer images, four views and the summary. Fixing the number keeps a run that wrote too
  // little from becoming the yardstick.
  ASSERT_EQ(names.size(), 60u + 5u) << "layers, views and the summary";
  for (int threads : {1, 2, 16}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    SliceOptions fast = options;
    fast.reference = false;
    fast.threads = threads;
    fast.outputFolder = FreshFolder("run-methods-fast");
    ASSERT_EQ(RunInProcess(fast).exitStatus, kExitSuccess);
    // The names must agree before the contents are compared, since the loop visits only the
    // reference run's names and would miss a surplus file.
    ASSERT_EQ(FileNames(fast.outputFolder), names);
    for (const std::string& name : names) {
      EXPECT_EQ(ReadWholeFile(fast.outputFolder + "/" + name),
                ReadWholeFile(options.outputFolder + "/" + name))
          << name;
    }
  }
}

// A run that writes no pictures replays the steps without drawing the
// preview: with a resolution set after the last fit and a turn before it, its
// summary and layer images are those of the run that writes the views too.
TEST(SliceRun, RunsWithAndWithoutPicturesReplayTheSameSteps) {
  const std::string folder = FreshFolder("run-steps-pictures");
  SliceOptions options;
  options.modelPath = ModelFile("run-steps-pictures-model", support::MakeSphere({1, 2, 3}, 5, 24, 48));
  // Resolution and transforms keep their defaults here, because the steps file brings its own and
  // the command line refuses the two together.
  options.stepsFile = folder + "/steps.json";
  support::WriteFile(options.stepsFile, R"([{"step": "fit", "resolution": 40},
      {"step": "turn-x", "resolution": 40}, {"step": "fit", "resolution": 40},
      {"step": "resolution", "resolution": 57}])");
  options.outputFolder = FreshFolder("run-steps-without-pictures");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  SliceOptions withViews = options;
  withViews.views = true;
  withViews.outputFolder = FreshFolder("run-steps-with-pictures");
  ASSERT_EQ(RunInProcess(withViews).exitStatus, kExitSuccess);
  const std::set<std::string> names = FileNames(options.outputFolder);
  // Guards the loop below, which would pass without comparing anything if the folder were empty.
  ASSERT_TRUE(names.contains(LayerName(1)) && names.contains("summary.json"));
  const nlohmann::json summary = nlohmann::json::parse(ReadWholeFile(options.outputFolder + "/summary.json"));
  // The last step sets 57 after a fit at 40, so a replay that stopped at the fit would show 40
  // here.
  EXPECT_EQ(summary["resolution"], 57);
  // Goes by the names of the run without pictures; the other folder also holds the views, which
  // have no counterpart.
  for (const std::string& name : names) {
    EXPECT_EQ(ReadWholeFile(options.outputFolder + "/" + name),
              ReadWholeFile(withViews.outputFolder + "/" + name))
        << name;
  }
}

// A stop while the views are written: the run ends after the view in hand
// and writes no later one, and the folder stays as it was.
TEST(SliceRun, StopDuringTheViewsEndsAfterTheCurrentView) {
  SliceOptions options;
  options.modelPath = ModelFile("run-stop-views", support::MakeBox({0, 0, 0}, {10, 10, 10}));
  options.resolution = "20";
  options.outputFolder = FreshFolder("run-stop-views-out");
  options.views = true;
  std::set<std::string> staged;
  // Each time the run asks whether to stop, the list of staged files is taken anew. The answer is
  // SIGINT once top.png is among them and 0, to go on, until then.
  RunOutput run = RunInProcess(options, [&] {
    staged = support::StagedNames(options.outputFolder);
    return staged.contains("top.png") ? SIGINT : 0;
  });
  // 128 plus the signal's number, the usual status for a run ended by a signal: SIGINT is 2, which
  // gives the 130 named in the help.
  EXPECT_EQ(run.exitStatus, 128 + SIGINT);
  std::set<std::string> expected = {"top.png"};
  for (int layer = 1; layer <= 20; ++layer) expected.insert(LayerName(layer));
  EXPECT_EQ(staged, expected) << "no later view, no summary";
  // The layers and the view were finished but only staged, so a stopped run leaves none of them in
  // the output folder.
  EXPECT_EQ(FileNames(options.outputFolder), std::set<std::string>{}) << "nothing appears";
}

}  // namespace
}  // namespace stlprep
