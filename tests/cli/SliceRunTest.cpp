// Whole headless runs on models made in code, checked against the files read
// back and against the core calls the window makes for the same clicks.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/InProcessRun.h"
#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "output/SummaryJson.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/FullDisk.h"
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

std::string LayerName(int layer) {
  char name[32];
  std::snprintf(name, sizeof name, "layer-%04d.png", layer);
  return name;
}

// What the window holds after the same load, transform buttons and build:
// the core calls of its handlers, made here one by one, with the filled
// cells of each layer counted as they are built.
struct WindowSession {
  WindowSession(const SliceOptions& options, bool build)
      : ws(std::make_unique<Workspace>()),
        top(kPicture1Size.width * options.viewScale, kPicture1Size.height * options.viewScale),
        layer(kPicture2Size.width * options.viewScale, kPicture2Size.height * options.viewScale),
        wireframe(kPicture3Size.width * options.viewScale, kPicture3Size.height * options.viewScale),
        stack(kPicture4Size.width * options.viewScale, kPicture4Size.height * options.viewScale) {
    const Pictures pictures{top, layer, wireframe, stack};
    SetResolution(*ws, options.resolution);
    StlReadResult read = ReadStl(*ws, options.modelPath);
    FitZone(*ws);
    Show3D(*ws, pictures);
    for (Transform transform : options.transforms) {
      ApplyTransform(*ws, transform);
      FitZone(*ws);
      Show3D(*ws, pictures);
    }
    summary.header = read.Value().statusText;
    summary.facets = ws->FacetCount;
    summary.mesh = ws->Shells.Facts();
    summary.resolution = ResolutionValue(ws->ResX);
    if (ws->FacetCount > 0) summary.span = ws->Span;
    summary.maxX = ws->MaxX;
    summary.maxY = ws->MaxY;
    summary.maxZ = ws->MaxZ;
    for (Transform transform : options.transforms)
      summary.transforms.emplace_back(TransformOptionName(transform));
    summary.steps = {{StepKind::Fit, Transform::MirrorX, ws->ResX}};
    for (Transform transform : options.transforms) {
      summary.steps.push_back({StepKind::Transform, transform, ws->ResX});
      summary.steps.push_back({StepKind::Fit, Transform::MirrorX, ws->ResX});
    }
    if (!build) return;
    LayerViewsSink views(*ws, pictures);
    LayerCallbacks hooks;
    hooks.inOrder = [this](const BitLayer& built) {
      std::int64_t filled = 0;
      for (int y = 0; y <= static_cast<int>(ws->MaxY); ++y) {
        for (int x = 0; x <= static_cast<int>(ws->MaxX); ++x) filled += ws->FillCell(x, y) == 1;
      }
      summary.layers.push_back(filled);
      kept.Add(built);
      return true;
    };
    RunBuild(*ws, {&views, &hooks});
    summary.islands = kept.IslandCounts();
    summary.unsupported = kept.UnsupportedCounts();
  }

  std::unique_ptr<Workspace> ws;
  RasterSurface top, layer, wireframe, stack;
  SliceSummary summary;
  LayerStore kept;
};

void ExpectPngShowsSurface(const std::string& path, const RasterSurface& surface) {
  SCOPED_TRACE(path);
  support::PngFile png = ReadPng(path);
  ASSERT_TRUE(png.ok) << png.message;
  ASSERT_EQ(png.width, surface.Width());
  ASSERT_EQ(png.height, surface.Height());
  ASSERT_EQ(png.channels, 3);
  int differing = 0;
  for (int row = 0; row < png.height; ++row) {
    for (int column = 0; column < png.width; ++column) {
      const Colour colour = surface.PixelAt(column, row);
      const std::uint8_t* rgb = &png.bytes[static_cast<std::size_t>((row * png.width + column) * 3)];
      differing +=
          rgb[0] != (colour & 0xFF) || rgb[1] != ((colour >> 8) & 0xFF) || rgb[2] != ((colour >> 16) & 0xFF);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels unlike the window's surface";
}

std::set<Colour> ColoursOf(const RasterSurface& surface) {
  std::set<Colour> colours;
  for (int row = 0; row < surface.Height(); ++row) {
    for (int column = 0; column < surface.Width(); ++column) colours.insert(surface.PixelAt(column, row));
  }
  return colours;
}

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

  WindowSession window(options, false);
  const Workspace& ws = *window.ws;
  const int width = static_cast<int>(ws.MaxX) + 1;
  const int height = static_cast<int>(ws.MaxY) + 1;
  LayerCallbacks hooks;
  hooks.inOrder = [&](const BitLayer& built) {
    const int layerZ = built.LayerZ();
    SCOPED_TRACE(LayerName(layerZ));
    support::PngFile png = ReadPng(options.outputFolder + "/" + LayerName(layerZ));
    EXPECT_TRUE(png.ok) << png.message;
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    if (png.width != width || png.height != height) return false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(png.bytes[static_cast<std::size_t>(y * width + x)], ws.FillCell(x, y) == 1 ? 255 : 0)
            << "cell " << x << ", " << y;
      }
    }
    return !::testing::Test::HasFailure();
  };
  LayerViewsSink views(*window.ws, Pictures{window.top, window.layer, window.wireframe, window.stack});
  BuildResult built = RunBuild(*window.ws, {&views, &hooks});
  EXPECT_EQ(built.Value().layersBuilt, static_cast<int>(ws.MaxZ));
  EXPECT_TRUE(std::filesystem::exists(options.outputFolder + "/" + LayerName(static_cast<int>(ws.MaxZ))));
  EXPECT_FALSE(
      std::filesystem::exists(options.outputFolder + "/" + LayerName(static_cast<int>(ws.MaxZ) + 1)));
}

// A block on the platform and a block floating beside it: the floating
// block's lowest layer is an island in its image (255) and in the summary,
// the other filled cells are 128, and without --islands no image is written.
TEST(SliceRun, IslandImagesMarkWhereAFloatingBlockBegins) {
  support::Mesh mesh = support::MakeBox({0, 0, 0}, {10, 10, 12});
  const support::Mesh floating = support::MakeBox({14, 0, 6}, {20, 10, 20});
  mesh.insert(mesh.end(), floating.begin(), floating.end());
  SliceOptions options;
  options.modelPath = ModelFile("run-islands", mesh);
  options.resolution = "40";
  options.outputFolder = FreshFolder("run-islands-out");
  options.islands = true;
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);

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
    ASSERT_EQ(islands.bytes.size(), layer.bytes.size());
    EXPECT_EQ(islands.channels, 1);
    std::int64_t islandCells = 0;
    for (std::size_t i = 0; i < layer.bytes.size(); ++i) {
      ASSERT_EQ(islands.bytes[i] == 0, layer.bytes[i] == 0) << "cell " << i % width << ", " << i / width;
      if (islands.bytes[i] == 255) {
        ++islandCells;
        EXPECT_GT(i % width, width / 2) << "only the floating block is an island";
      } else if (islands.bytes[i] != 0) {
        EXPECT_EQ(islands.bytes[i], 128);
      }
    }
    const std::int64_t counted = window.summary.islands[static_cast<std::size_t>(z - 1)];
    EXPECT_EQ(counted > 0, islandCells > 0);
    if (islandCells > 0) {
      ++islandLayers;
      EXPECT_EQ(counted, 1);
      EXPECT_EQ(window.summary.unsupported[static_cast<std::size_t>(z - 1)], islandCells);
    }
  }
  EXPECT_EQ(islandLayers, 1);
  EXPECT_NE(ReadWholeFile(options.outputFolder + "/summary.json").find("\"islands\": [0, 0,"),
            std::string::npos);

  // The block's first layer is one island of `blockCells` cells: a minimum
  // of that size keeps it, one cell more hides it from images and summary.
  const auto islandLayer =
      static_cast<std::size_t>(std::find(window.summary.islands.begin(), window.summary.islands.end(), 1) -
                               window.summary.islands.begin());
  const std::int64_t blockCells = window.summary.unsupported[islandLayer];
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
    EXPECT_EQ(std::count(islands.bytes.begin(), islands.bytes.end(), 255), kept ? blockCells : 0);
    const auto json = nlohmann::json::parse(ReadWholeFile(withMinimum.outputFolder + "/summary.json"));
    std::vector<std::int64_t> expected = window.summary.islands;
    if (!kept) expected[islandLayer] = 0;
    EXPECT_EQ(json["islands"].get<std::vector<std::int64_t>>(), expected);
    EXPECT_EQ(json["unsupported"].get<std::vector<std::int64_t>>(), window.summary.unsupported);
  }

  options.islands = false;
  options.outputFolder = FreshFolder("run-islands-off");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  for (const std::string& file : FileNames(options.outputFolder))
    EXPECT_FALSE(file.starts_with("islands-")) << file;
}

struct TransformCase {
  const char* name;
  const char* resolution;
  std::vector<Transform> transforms;
};

TEST(SliceRun, TransformsGiveTheSummaryOfTheWindowsButtons) {
  // Every fit rounds the table afresh: at R = 24 a run that fitted only once,
  // after both the turn and the mirror, gets layer 4 wrong.
  const TransformCase cases[] = {
      {"five buttons",
       "30",
       {Transform::TurnX, Transform::MirrorY, Transform::TurnZ, Transform::MirrorZ, Transform::TurnY}},
      {"turn then mirror", "24", {Transform::TurnZ, Transform::MirrorX}},
  };
  for (const TransformCase& sequence : cases) {
    SCOPED_TRACE(sequence.name);
    SliceOptions options;
    options.modelPath = ModelFile("run-transforms", support::MakePyramid(0, 0, 10, 6, 0, 8));
    options.resolution = sequence.resolution;
    options.transforms = sequence.transforms;
    RunOutput run = RunInProcess(options);
    ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
    WindowSession window(options, true);
    EXPECT_EQ(run.out, SummaryJson(window.summary));
    EXPECT_FALSE(window.summary.layers.empty());

    SliceOptions untransformed = options;
    untransformed.transforms.clear();
    EXPECT_NE(RunInProcess(untransformed).out, run.out) << "the transforms changed nothing";
    EXPECT_EQ(FileNames(std::filesystem::path(options.modelPath).parent_path()),
              std::set<std::string>{"model.stl"})
        << "without an output folder no file is written";
  }
}

struct ViewCase {
  const char* name;
  support::Mesh mesh;
  const char* resolution;
  std::vector<Transform> transforms;
  int viewScale;
};

TEST(SliceRun, ViewsAreTheWindowsSurfacesAfterTheBuild) {
  const ViewCase cases[] = {
      {"empty", {}, "20", {}, 1},
      {"pyramid", support::MakePyramid(0, 0, 10, 6, 0, 8), "40", {Transform::TurnY}, 2},
  };
  for (const ViewCase& view : cases) {
    SCOPED_TRACE(view.name);
    SliceOptions options;
    options.modelPath = ModelFile(std::string("run-views-") + view.name, view.mesh);
    options.resolution = view.resolution;
    options.transforms = view.transforms;
    options.outputFolder = FreshFolder(std::string("run-views-out-") + view.name);
    options.views = true;
    options.viewScale = view.viewScale;
    RunOutput run = RunInProcess(options);
    ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
    WindowSession window(options, true);
    ExpectPngShowsSurface(options.outputFolder + "/top.png", window.top);
    ExpectPngShowsSurface(options.outputFolder + "/layer.png", window.layer);
    ExpectPngShowsSurface(options.outputFolder + "/wireframe.png", window.wireframe);
    ExpectPngShowsSurface(options.outputFolder + "/stack.png", window.stack);
    EXPECT_EQ(ReadWholeFile(options.outputFolder + "/summary.json"), SummaryJson(window.summary));
  }
}

TEST(SliceRun, SummaryParsesBackWithTheWindowsHeaderText) {
  const std::string header = "\"q\" \\ \x01\x1f\x7f \xC4\xE5\xF2\xE0\xEB\xFC \x98\xFF";
  const std::string path = FreshFolder("run-header") + "/model.stl";
  support::WriteFile(path, support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {1, 1, 1}), header));
  Workspace ws;
  std::string statusText = ReadStl(ws, path).Value().statusText;
  ASSERT_TRUE(statusText.ends_with(' ')) << "the status text pads the header with blanks";
  statusText.resize(statusText.find_last_not_of(' ') + 1);
  SliceOptions options;
  options.modelPath = path;
  options.resolution = "4";
  RunOutput run = RunInProcess(options);
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  const nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["header"].get<std::string>(), statusText);
  EXPECT_EQ(summary["facets"], 12);
  EXPECT_EQ(summary["layers"].size(), 4u);
}

TEST(SliceRun, EmptyModelShowsTheFrameOnlyAndHasNoSpan) {
  SliceOptions options;
  options.modelPath = ModelFile("run-empty", {});
  options.resolution = "20";
  options.outputFolder = FreshFolder("run-empty-out");
  options.views = true;
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  WindowSession window(options, true);
  constexpr Colour kFrameColour = 1179426;
  EXPECT_EQ(ColoursOf(window.top).size(), 1u) << "no facet drawn on the top view";
  EXPECT_EQ(ColoursOf(window.layer).size(), 1u) << "no cell drawn on the layer view";
  EXPECT_EQ(ColoursOf(window.wireframe).count(kFrameColour), 1u);
  EXPECT_EQ(ColoursOf(window.wireframe).size(), 2u) << "frame and background only";
  EXPECT_EQ(ColoursOf(window.stack).size(), 2u) << "frame and background only";
  const std::string summary = ReadWholeFile(options.outputFolder + "/summary.json");
  EXPECT_NE(summary.find("\"span\": null,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"facets\": 0,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"layers\": [0, 0,"), std::string::npos) << summary;
}

TEST(SliceRun, NoLayersWritesTheViewsAndTheSummaryOnly) {
  SliceOptions options;
  options.modelPath = ModelFile("run-no-layers", support::MakeBox({0, 0, 0}, {4, 3, 2}));
  options.resolution = "16";
  options.outputFolder = FreshFolder("run-no-layers-out");
  options.views = true;
  options.layers = false;
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  EXPECT_EQ(FileNames(options.outputFolder),
            (std::set<std::string>{"layer.png", "stack.png", "summary.json", "top.png", "wireframe.png"}));
  WindowSession window(options, false);
  ExpectPngShowsSurface(options.outputFolder + "/stack.png", window.stack);
  EXPECT_NE(ReadWholeFile(options.outputFolder + "/summary.json").find("\"layers\": []"), std::string::npos);
}

// The fast build on any number of threads and the reference procedures
// write the same files, byte for byte.
TEST(SliceRun, EveryThreadCountAndTheReferenceWriteTheSameFiles) {
  SliceOptions options;
  options.modelPath = ModelFile("run-methods", support::MakeSphere({1, 2, 3}, 5, 24, 48));
  options.resolution = "60";
  options.transforms = {Transform::TurnX, Transform::MirrorZ};
  options.views = true;
  options.reference = true;
  options.outputFolder = FreshFolder("run-methods-reference");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  const std::set<std::string> names = FileNames(options.outputFolder);
  ASSERT_EQ(names.size(), 60u + 5u) << "layers, views and the summary";
  for (int threads : {1, 2, 16}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    SliceOptions fast = options;
    fast.reference = false;
    fast.threads = threads;
    fast.outputFolder = FreshFolder("run-methods-fast");
    ASSERT_EQ(RunInProcess(fast).exitStatus, kExitSuccess);
    ASSERT_EQ(FileNames(fast.outputFolder), names);
    for (const std::string& name : names) {
      EXPECT_EQ(ReadWholeFile(fast.outputFolder + "/" + name),
                ReadWholeFile(options.outputFolder + "/" + name))
          << name;
    }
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
  RunOutput run = RunInProcess(options, [&] {
    staged = support::StagedNames(options.outputFolder);
    return staged.contains("top.png") ? SIGINT : 0;
  });
  EXPECT_EQ(run.exitStatus, 128 + SIGINT);
  std::set<std::string> expected = {"top.png"};
  for (int layer = 1; layer <= 20; ++layer) expected.insert(LayerName(layer));
  EXPECT_EQ(staged, expected) << "no later view, no summary";
  EXPECT_EQ(FileNames(options.outputFolder), std::set<std::string>{}) << "nothing appears";
}

// A steps file, a summary or a bare list, replays the steps it holds: the
// -r and -t run's own summary gives that run's files again.
TEST(SliceRun, AStepsFileReplaysTheRunThatWroteIt) {
  SliceOptions options;
  options.modelPath = ModelFile("run-steps", support::MakeSphere({1, 2, 3}, 5, 24, 48));
  options.resolution = "45.5";
  options.transforms = {Transform::TurnX, Transform::MirrorZ, Transform::TurnY};
  options.views = true;
  options.outputFolder = FreshFolder("run-steps-options");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  const std::string summary = ReadWholeFile(options.outputFolder + "/summary.json");
  const std::string list = FreshFolder("run-steps-list") + "/steps.json";
  support::WriteFile(list, nlohmann::json::parse(summary)["steps"].dump());
  for (const std::string& stepsFile : {options.outputFolder + "/summary.json", list}) {
    SCOPED_TRACE(stepsFile);
    SliceOptions replay = options;
    replay.resolution = "200";
    replay.transforms.clear();
    replay.stepsFile = stepsFile;
    replay.outputFolder = FreshFolder("run-steps-replay");
    ASSERT_EQ(RunInProcess(replay).exitStatus, kExitSuccess);
    EXPECT_EQ(support::DifferingFiles(replay.outputFolder, options.outputFolder), std::set<std::string>{});
  }
}

TEST(SliceRun, ARefusedStepsFileIsNamedAndNothingIsWritten) {
  const std::string folder = FreshFolder("run-steps-refused");
  const std::string steps = folder + "/steps.json";
  support::WriteFile(steps, R"([{"step": "turn-x", "resolution": 200}])");
  SliceOptions options;
  options.modelPath = ModelFile("run-steps-refused-model", support::MakeBox({0, 0, 0}, {1, 1, 1}));
  options.outputFolder = folder + "/out";
  for (const std::string& stepsFile : {steps, folder + "/missing.json"}) {
    options.stepsFile = stepsFile;
    const RunOutput run = RunInProcess(options);
    EXPECT_EQ(run.exitStatus, kExitFailure);
    EXPECT_NE(run.err.find(stepsFile + ": "), std::string::npos) << run.err;
    EXPECT_EQ(FileNames(folder), std::set<std::string>{"steps.json"});
  }
}

TEST(SliceRun, RefusedFileIsReportedAndNothingIsWritten) {
  const std::string folder = FreshFolder("run-refused");
  const std::string model = folder + "/short.stl";
  std::string bytes = support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {1, 1, 1}));
  support::WriteFile(model, bytes.substr(0, bytes.size() - 10));
  SliceOptions options;
  options.modelPath = model;
  options.outputFolder = folder + "/out";
  RunOutput run = RunInProcess(options);
  EXPECT_EQ(run.exitStatus, kExitFailure);
  Workspace ws;
  const StlReadResult read = ReadStl(ws, model);
  ASSERT_FALSE(read.Ok());
  EXPECT_EQ(run.err, "stlprep-slice: " + read.Why().english + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"short.stl"});
}

TEST(SliceRun, FullDiskIsAFailureAndLeavesNoPartOfAnyFile) {
  struct DiskCase {
    const char* name;
    bool layers;
    bool views;
    const char* firstFile;
  };
  // Each run fails at its first file: a layer image, a view, the summary.
  const DiskCase cases[] = {{"layers", true, true, "layer-0001.png"},
                            {"views", false, true, "top.png"},
                            {"summary", false, false, "summary.json"}};
  for (const DiskCase& disk : cases) {
    SCOPED_TRACE(disk.name);
    SliceOptions options;
    options.modelPath = ModelFile("run-full-disk", support::MakeBox({0, 0, 0}, {10, 10, 10}));
    options.resolution = "20";
    options.outputFolder = FreshFolder("run-full-disk-out");
    options.layers = disk.layers;
    options.views = disk.views;
    RunOutput run;
    {
      support::FullDisk full;
      run = RunInProcess(options);
    }
    EXPECT_EQ(run.exitStatus, kExitFailure);
    EXPECT_EQ(run.err, "stlprep-slice: " + options.outputFolder + "/" + disk.firstFile +
                           ": cannot write the file: File too large\n")
        << "English alone, naming the file and not its temporary";
    EXPECT_EQ(FileNames(options.outputFolder), std::set<std::string>{}) << "no file, whole or in part";
  }
}

TEST(SliceRun, OutputFolderThatIsAFileIsAFailure) {
  SliceOptions options;
  options.modelPath = ModelFile("run-folder-file", support::MakeBox({0, 0, 0}, {1, 1, 1}));
  options.outputFolder = options.modelPath;
  RunOutput run = RunInProcess(options);
  EXPECT_EQ(run.exitStatus, kExitFailure);
  EXPECT_NE(run.err.find("cannot make the output folder"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace stlprep
