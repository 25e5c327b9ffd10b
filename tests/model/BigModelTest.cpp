// A model of 1.5 million facets, ten times what the table once held, through
// everything that loops over facets: the load from binary and from text, the
// fit, a turn, the preview and the layer build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::Mesh;

constexpr float kRadius = 50;

// 2 x 1000 x 750 facets, each vertex on a grid of hundredths, so that the
// text can write it in few digits and read it back exactly; normals zero, for
// both readers to mend.
const Mesh& BigSphere() {
  static const Mesh mesh = [] {
    Mesh sphere = support::MakeSphere({0, 0, 0}, kRadius, 751, 1000);
    for (support::Triangle& facet : sphere) {
      facet.normal = {0, 0, 0};
      for (support::Vec3& v : facet.vertices) {
        for (float* c : {&v.x, &v.y, &v.z}) *c = static_cast<float>(std::nearbyint(*c * 100.0f)) / 100.0f;
      }
    }
    return sphere;
  }();
  return mesh;
}

void AppendNumber(std::string& out, float value) {
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

// The mesh as text, each number in the fewest digits that give it back.
std::string ShortTextStl(const Mesh& mesh) {
  std::string text = "solid big sphere\n";
  text.reserve(mesh.size() * 130);
  for (const support::Triangle& facet : mesh) {
    text += "facet normal 0 0 0\nouter loop\n";
    for (const support::Vec3& v : facet.vertices) {
      text += "vertex ";
      AppendNumber(text, v.x);
      text += ' ';
      AppendNumber(text, v.y);
      text += ' ';
      AppendNumber(text, v.z);
      text += '\n';
    }
    text += "endloop\nendfacet\n";
  }
  return text + "endsolid\n";
}

// What the build made of each layer: its filled cells and a hash of its grid.
struct LayerSummary {
  std::int64_t cells = 0;
  std::uint64_t hash = 0;
  bool operator==(const LayerSummary&) const = default;
};

std::vector<LayerSummary> Build(Workspace& ws) {
  support::DiscardSurface discard;
  const Pictures pictures{discard, discard, discard, discard};
  std::vector<LayerSummary> layers;
  LayerViewsSink views(ws, pictures);
  LayerCallbacks hooks;
  hooks.inOrder = [&layers](const BitLayer& built) {
    LayerSummary layer;
    layer.cells = built.Count();
    layer.hash = 1469598103934665603ull;
    for (int y = 0; y < built.Rows(); ++y) {
      for (int word = 0; word < built.WordsPerRow(); ++word) {
        layer.hash = (layer.hash ^ built.Row(y)[word]) * 1099511628211ull;
      }
    }
    layers.push_back(layer);
    return true;
  };
  const BuildResult result = RunBuild(ws, {&views, &hooks});
  EXPECT_TRUE(result.Ok() && result.Value().end == BuildEnd::Finished)
      << (result.Ok() ? "stopped" : result.Why().russian);
  return layers;
}

// Loaded, fitted into 100 cells and turned about X, as the buttons do.
void LoadFitTurn(Workspace& ws, const std::string& path) {
  const StlReadResult result = ReadStl(ws, path);
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  ASSERT_EQ(ws.FacetCount, static_cast<int>(BigSphere().size()));
  ws.ResX = ws.ResY = ws.ResZ = "100";
  FitZone(ws);
  ApplyTransform(ws, Transform::TurnX);
}

class BigModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    binaryPath_ = support::TempFileWith("big-sphere-binary.stl", support::BinaryStlBytes(BigSphere()));
    textPath_ = support::TempFileWith("big-sphere-text.stl", ShortTextStl(BigSphere()));
  }
  static void TearDownTestSuite() {
    ::unlink(binaryPath_.c_str());
    ::unlink(textPath_.c_str());
  }
  static std::string binaryPath_, textPath_;
};
std::string BigModel::binaryPath_, BigModel::textPath_;

TEST_F(BigModel, TextAndBinaryTwinsLoadFitTurnAndBuildAlikeFillingTheSphere) {
  ASSERT_EQ(BigSphere().size(), 1500000u);
  Workspace fromBinary, fromText;
  LoadFitTurn(fromBinary, binaryPath_);
  LoadFitTurn(fromText, textPath_);
  EXPECT_EQ(std::memcmp(fromText.FacetVertices(1), fromBinary.FacetVertices(1),
                        sizeof(float) * 9 * BigSphere().size()),
            0);
  for (int facet : {1, 750000, 1500000}) {
    for (int coord = kX; coord <= kZ; ++coord) {
      EXPECT_EQ(fromText.Facets(facet, kNormalRow, coord), fromBinary.Facets(facet, kNormalRow, coord));
    }
  }
  const float* normal = &fromBinary.Facets(750000, kNormalRow, kX);
  EXPECT_NEAR(std::hypot(normal[0], normal[1], normal[2]), 1.0, 1e-6) << "a zero normal mended";

  const std::vector<LayerSummary> binaryLayers = Build(fromBinary);
  const std::vector<LayerSummary> textLayers = Build(fromText);
  ASSERT_EQ(binaryLayers.size(), 100u);
  EXPECT_EQ(textLayers, binaryLayers);
  std::int64_t cells = 0;
  for (const LayerSummary& layer : binaryLayers) cells += layer.cells;
  const double volume = 4.0 / 3.0 * std::numbers::pi * 50 * 50 * 50;
  EXPECT_NEAR(static_cast<double>(cells), volume, 0.03 * volume);
}

// Counts the edges a surface is handed and, given the model, checks that they
// come as the facets' edges in facet order from above.
struct EdgeOrderSurface : support::DiscardSurface {
  explicit EdgeOrderSurface(const Workspace* model = nullptr) : ws(model) {}
  void Line(float x1, float y1, float x2, float y2, Colour) override {
    if (ws != nullptr && lines < 3L * ws->FacetCount) {
      const int facet = static_cast<int>(lines / 3) + 1;
      const int from = static_cast<int>(lines % 3), to = (from + 1) % 3;
      const float* corners = ws->FacetVertices(facet);
      outOfOrder += x1 != corners[3 * from] || y1 != corners[3 * from + 1] || x2 != corners[3 * to] ||
                    y2 != corners[3 * to + 1];
    }
    ++lines;
  }
  const Workspace* ws;
  std::int64_t lines = 0;
  std::int64_t outOfOrder = 0;
};

TEST_F(BigModel, PreviewDrawsEveryFacetInOrder) {
  Workspace ws;
  LoadFitTurn(ws, binaryPath_);
  EdgeOrderSurface top(&ws), layer, wireframe, stacked;
  Show3D(ws, {top, layer, wireframe, stacked});
  EXPECT_EQ(top.lines, 3L * 1500000);
  EXPECT_EQ(top.outOfOrder, 0);
  EXPECT_EQ(wireframe.lines, 3L * 1500000 + 12);
}

// Hands every call on to a pixel surface: Show3D cannot tell it for one, so it
// draws onto it a batch of each view in turn rather than both views at once.
struct ForwardingSurface : DrawingSurface {
  explicit ForwardingSurface(RasterSurface& pixels) : target(pixels) {}
  void Scale(double x1, double y1, double x2, double y2) override { target.Scale(x1, y1, x2, y2); }
  void Cls() override { target.Cls(); }
  void PSet(float x, float y, Colour colour) override { target.PSet(x, y, colour); }
  void Line(float x1, float y1, float x2, float y2, Colour colour) override {
    target.Line(x1, y1, x2, y2, colour);
  }
  void Outlines(std::span<const Triangle> triangles, Colour colour) override {
    target.Outlines(triangles, colour);
  }
  void PointRuns(std::span<const PointRun> runs) override { target.PointRuns(runs); }
  void Refresh() override { target.Refresh(); }
  RasterSurface& target;
};

TEST_F(BigModel, PreviewOnPixelSurfacesDrawsThePixelsOfTheBatchesInTurn) {
  Workspace ws;
  LoadFitTurn(ws, binaryPath_);
  const PixelSize sizes[] = {kPicture1Size, kPicture2Size, kPicture3Size, kPicture4Size};
  std::vector<RasterSurface> atOnce, inTurn;
  for (const PixelSize& size : sizes) {
    atOnce.emplace_back(size.width, size.height);
    inTurn.emplace_back(size.width, size.height);
  }
  Show3D(ws, {atOnce[0], atOnce[1], atOnce[2], atOnce[3]});
  ForwardingSurface p1(inTurn[0]), p2(inTurn[1]), p3(inTurn[2]), p4(inTurn[3]);
  Show3D(ws, {p1, p2, p3, p4});
  for (std::size_t i = 0; i < atOnce.size(); ++i) {
    EXPECT_TRUE(atOnce[i].Pixels() == inTurn[i].Pixels()) << "Picture" << i + 1;
  }
}

TEST_F(BigModel, ABrokenLargeFileLeavesTheSmallModelAsItWas) {
  Workspace ws;
  support::PutMesh(ws, support::MakeBox({0, 0, 0}, {1, 2, 3}));
  const float* const table = ws.FacetVertices(1);
  std::string bytes = support::BinaryStlBytes(BigSphere());
  const std::string cut = support::TempFileWith("big-cut.stl", bytes.substr(0, bytes.size() / 2));
  std::memcpy(&bytes[84 + 50 * std::size_t{1200000} + 12 + 4], "\x00\x00\xC0\x7F", 4);  // not-a-number
  const std::string spoiled = support::TempFileWith("big-spoiled.stl", bytes);
  for (const std::string& path : {cut, spoiled}) {
    SCOPED_TRACE(path);
    const StlReadResult result = ReadStl(ws, path);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(ws.FacetCount, 12);
    EXPECT_EQ(ws.FacetVertices(1), table);
    EXPECT_EQ(ws.Facets(12, kLastVertexRow, kZ), support::MakeBox({0, 0, 0}, {1, 2, 3})[11].vertices[2].z);
    ::unlink(path.c_str());
  }
}

}  // namespace
}  // namespace stlprep
