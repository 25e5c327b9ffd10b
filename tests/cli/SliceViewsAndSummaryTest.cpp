// Whole headless runs against the window: the summary after the transform
// buttons, the views as the window's surfaces after the build, the header
// text, a model with no facets or no layers, and a steps file replayed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "WindowSession.h"
#include "cli/InProcessRun.h"
#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "output/SummaryJson.h"
#include "preview/RasterSurface.h"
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

// The tests slice in process and set the result beside a WindowSession made from the same
// SliceOptions: the summary must equal SummaryJson of the window's summary, and the PNG views must
// match the window's surfaces pixel for pixel, which this helper checks. Its ASSERT lines leave
// the helper alone, so the calling test goes on to its next view; they also guard the pixel loop,
// which relies on equal sizes and three channels. The header and replay tests open no window: one
// compares with what ReadStl returns, the other compares the files of two runs.
void ExpectPngShowsSurface(const std::string& path, const RasterSurface& surface) {
  SCOPED_TRACE(path);
  support::PngFile png = ReadPng(path);
  ASSERT_TRUE(png.ok) << png.message;
  ASSERT_EQ(png.width, surface.Width());
  ASSERT_EQ(png.height, surface.Height());
  ASSERT_EQ(png.channels, 3);
  // Differing pixels are counted and reported once, since an expectation per pixel could print
  // thousands of failures.
  int differing = 0;
  for (int row = 0; row < png.height; ++row) {
    for (int column = 0; column < png.width; ++column) {
      const Colour colour = surface.PixelAt(column, row);
      // Rows follow one another without padding: in an image 100 wide, column 5 of row 2 starts at
      // byte (2 * 100 + 5) * 3 = 615.
      const std::uint8_t* rgb = &png.bytes[static_cast<std::size_t>((row * png.width + column) * 3)];
      // A Colour keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red,
      // while the PNG bytes come in the order red, green, blue. The comparison adds 1 for a pixel
      // in which at least one of the three differs.
      differing +=
          rgb[0] != (colour & 0xFF) || rgb[1] != ((colour >> 8) & 0xFF) || rgb[2] != ((colour >> 16) & 0xFF);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels unlike the window's surface";
}

// Tells what was drawn without naming pixels: a set of size 1 means a surface of one flat colour.
std::set<Colour> ColoursOf(const RasterSurface& surface) {
  std::set<Colour> colours;
  for (int row = 0; row < surface.Height(); ++row) {
    for (int column = 0; column < surface.Width(); ++column) colours.insert(surface.PixelAt(column, row));
  }
  return colours;
}

struct TransformCase {
  const char* name;
  const char* resolution;
  // Applied in this order; the model is fitted again along the way, so the order and the steps
  // between matter to the result.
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
    // The window gets the very options of the run, so a difference in the summaries comes from the
    // two routes and not from their input.
    WindowSession window(options, true);
    EXPECT_EQ(run.out, SummaryJson(window.summary));
    // Two summaries without layers would agree too and prove little.
    EXPECT_FALSE(window.summary.layers.empty());

    // A control run: if the transforms were ignored by both the run and the window, the comparison
    // above would still pass, but this one would not.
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
  // Given to the run and the window alike, so the images and the surfaces should have the same
  // size at scale 2 as at 1.
  int viewScale;
};

TEST(SliceRun, ViewsAreTheWindowsSurfacesAfterTheBuild) {
  // The empty mesh covers views with nothing to draw, the pyramid covers a turned model at double
  // scale.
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
    // With an output folder the summary is read from summary.json, where the transform test reads
    // it from the output stream.
    EXPECT_EQ(ReadWholeFile(options.outputFolder + "/summary.json"), SummaryJson(window.summary));
  }
}

TEST(SliceRun, SummaryParsesBackWithTheWindowsHeaderText) {
  // Mixes what JSON must escape (the quote, the backslash, codes below 0x20) with bytes from 0x80
  // up that are not valid UTF-8 as they stand, so they have to be converted before they can go
  // into the summary.
  const std::string header = "\"q\" \\ \x01\x1f\x7f \xC4\xE5\xF2\xE0\xEB\xFC \x98\xFF";
  const std::string path = FreshFolder("run-header") + "/model.stl";
  support::WriteFile(path, support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {1, 1, 1}), header));
  Workspace ws;
  std::string statusText = ReadStl(ws, path).Value().statusText;
  ASSERT_TRUE(statusText.ends_with(' ')) << "the status text pads the header with blanks";
  // Cuts the padding: the index of the last character that is no blank, plus one, is the new
  // length, so "ab" and two blanks give 1 + 1 = 2.
  statusText.resize(statusText.find_last_not_of(' ') + 1);
  SliceOptions options;
  options.modelPath = path;
  options.resolution = "4";
  RunOutput run = RunInProcess(options);
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  // The parser throws on a bad escape or on invalid UTF-8, so passing this line already shows that
  // the summary is well formed.
  const nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["header"].get<std::string>(), statusText);
  // Six faces of two triangles. The layer list below has one entry per layer, 4 at resolution 4.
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
  // In the byte order checked by ExpectPngShowsSurface this is red 34, green 255, blue 17.
  constexpr Colour kFrameColour = 1179426;
  EXPECT_EQ(ColoursOf(window.top).size(), 1u) << "no facet drawn on the top view";
  EXPECT_EQ(ColoursOf(window.layer).size(), 1u) << "no cell drawn on the layer view";
  EXPECT_EQ(ColoursOf(window.wireframe).count(kFrameColour), 1u);
  EXPECT_EQ(ColoursOf(window.wireframe).size(), 2u) << "frame and background only";
  EXPECT_EQ(ColoursOf(window.stack).size(), 2u) << "frame and background only";
  const std::string summary = ReadWholeFile(options.outputFolder + "/summary.json");
  // A model without facets has no extent to report, so the span is null and not a pair of zeros.
  // These searches depend on the exact spacing of the JSON text.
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
  // layer.png is one of the four views and stays; with layers off it is the numbered layer images
  // that are not written.
  EXPECT_EQ(FileNames(options.outputFolder),
            (std::set<std::string>{"layer.png", "stack.png", "summary.json", "top.png", "wireframe.png"}));
  WindowSession window(options, false);
  ExpectPngShowsSurface(options.outputFolder + "/stack.png", window.stack);
  EXPECT_NE(ReadWholeFile(options.outputFolder + "/summary.json").find("\"layers\": []"), std::string::npos);
}

// A steps file, a summary or a bare list, replays the steps it holds: the
// -r and -t run's own summary gives that run's files again.
TEST(SliceRun, AStepsFileReplaysTheRunThatWroteIt) {
  SliceOptions options;
  options.modelPath = ModelFile("run-steps", support::MakeSphere({1, 2, 3}, 5, 24, 48));
  // A resolution with a fraction has to survive being written to the summary and read back.
  options.resolution = "45.5";
  options.transforms = {Transform::TurnX, Transform::MirrorZ, Transform::TurnY};
  options.views = true;
  options.outputFolder = FreshFolder("run-steps-options");
  ASSERT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  const std::string summary = ReadWholeFile(options.outputFolder + "/summary.json");
  const std::string list = FreshFolder("run-steps-list") + "/steps.json";
  // The second form of a steps file: the bare array, without the summary around it.
  support::WriteFile(list, nlohmann::json::parse(summary)["steps"].dump());
  for (const std::string& stepsFile : {options.outputFolder + "/summary.json", list}) {
    SCOPED_TRACE(stepsFile);
    SliceOptions replay = options;
    // Set to something other than the 45.5 of the first run, and the transforms are cleared, so
    // the files can match only if the replay takes both from the steps file.
    replay.resolution = "200";
    replay.transforms.clear();
    replay.stepsFile = stepsFile;
    replay.outputFolder = FreshFolder("run-steps-replay");
    ASSERT_EQ(RunInProcess(replay).exitStatus, kExitSuccess);
    EXPECT_EQ(support::DifferingFiles(replay.outputFolder, options.outputFolder), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace stlprep
