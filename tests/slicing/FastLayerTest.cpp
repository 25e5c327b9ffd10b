// The fast layer cut and views against the reference procedures: every layer's
// cells, the runs the cut lists and the layer and pile pictures' pixels,
// layer by layer, on generated shapes, the sample files and a random facet
// soup full of ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/FastLayer.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerSource.h"
#include "slicing/LayerViews.h"
#include "slicing/LayerViewsFast.h"
#include "slicing/ReferenceLayers.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

namespace stlprep {
namespace {

using support::InsideOut;
using support::Joined;
using support::MakeBox;
using support::MakePyramid;
using support::MakeSphere;
using support::Mesh;
using support::Vec3;

// The first few cells where two layers differ, for the failure message.
std::string CellDifferences(const BitLayer& expected, const BitLayer& got) {
  std::ostringstream out;
  int shown = 0;
  for (int y = 0; y < expected.Rows() && shown < 8; ++y) {
    for (int x = 0; x < expected.Columns() && shown < 8; ++x) {
      if (expected.Cell(x, y) != got.Cell(x, y)) {
        out << " (" << x << ", " << y << ") should be " << (expected.Cell(x, y) ? "filled" : "empty") << ";";
        ++shown;
      }
    }
  }
  return out.str();
}

// The runs listed by the fast cut against those read from the reference's
// cells, row by row; empty when they agree.
std::string RunDifference(const LayerRuns& expected, const LayerRuns& got) {
  if (expected.Rows() != got.Rows()) return "the rows differ";
  for (int y = 0; y < expected.Rows(); ++y) {
    const auto e = expected.Row(y), g = got.Row(y);
    if (!std::equal(e.begin(), e.end(), g.begin(), g.end(),
                    [](CellRun a, CellRun b) { return a.first == b.first && a.last == b.last; })) {
      return "row " + std::to_string(y) + " has " + std::to_string(g.size()) + " runs, " +
             std::to_string(e.size()) + " expected";
    }
  }
  return expected.Count() == got.Count() ? "" : "the counts differ";
}

bool SameCells(const BitLayer& a, const BitLayer& b) {
  if (a.Columns() != b.Columns() || a.Rows() != b.Rows() || a.LayerZ() != b.LayerZ()) return false;
  for (int y = 0; y < a.Rows(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + a.WordsPerRow(), b.Row(y))) return false;
  }
  return true;
}

std::string PixelDifference(const RasterSurface& expected, const RasterSurface& got) {
  const auto& e = expected.Pixels();
  const auto& g = got.Pixels();
  const auto at = std::mismatch(e.begin(), e.end(), g.begin()).first - e.begin();
  const auto count = std::inner_product(e.begin(), e.end(), g.begin(), std::ptrdiff_t{0}, std::plus<>(),
                                        [](auto a, auto b) { return a != b ? 1 : 0; });
  std::ostringstream out;
  out << count << " pixels differ, the first at (" << at % expected.Width() << ", " << at / expected.Width()
      << ")";
  return out.str();
}

// Cuts layers 1, 1 + stride, ... both ways on the workspace as it stands,
// after the same preview on both sets of pictures, and stops at the first
// layer that differs.
void ExpectFastEqualsReference(Workspace& ws, int stride = 1) {
  auto reference = std::make_unique<support::WindowSurfaces>();
  auto fast = std::make_unique<support::WindowSurfaces>();
  Show3D(ws, reference->pictures);
  Show3D(ws, fast->pictures);
  const LayerSource source(ws);
  EXPECT_EQ(source.LastLayer(), ws.MaxZ >= 1 ? static_cast<int>(ws.MaxZ) : 0);
  ws.SizeGrids(source.GridColumns(), source.GridRows());
  LayerScratch scratch(source);
  BitLayer expected, got;
  for (int layerZ = 1; layerZ <= source.LastLayer(); layerZ += stride) {
    BuildLayerReference(ws, layerZ);
    DrawLayerViews(ws, reference->pictures);
    CopyFillGridTo(ws, expected);
    BuildLayerFast(source, layerZ, scratch, got);
    DrawLayerViewsFast(ws, got, fast->pictures);
    ASSERT_TRUE(SameCells(expected, got)) << "layer " << layerZ << ":" << CellDifferences(expected, got);
    ASSERT_TRUE(got.RunsListed() && !expected.RunsListed());
    ASSERT_EQ(RunDifference(LayerRuns(expected), LayerRuns(got)), "") << "layer " << layerZ;
    ASSERT_EQ(reference->picture2.Pixels(), fast->picture2.Pixels())
        << "layer view, layer " << layerZ << ": " << PixelDifference(reference->picture2, fast->picture2);
    ASSERT_EQ(reference->picture4.Pixels(), fast->picture4.Pixels())
        << "pile, layer " << layerZ << ": " << PixelDifference(reference->picture4, fast->picture4);
  }
}

struct ShapeCase {
  const char* name;
  Mesh mesh;
  const char* resolution;
  std::vector<Transform> transforms;
  int stride = 1;
};

void PrepareShape(Workspace& ws, const ShapeCase& shape) {
  support::PutMesh(ws, shape.mesh);
  ASSERT_TRUE(SetResolution(ws, shape.resolution).Ok());
  FitZone(ws);
  for (Transform transform : shape.transforms) {
    ApplyTransform(ws, transform);
    FitZone(ws);
  }
}

std::vector<ShapeCase> Shapes() {
  const Mesh cube = MakeBox({0, 0, 0}, {1, 1, 1});
  const Mesh sphere = MakeSphere({0, 0, 0}, 1, 12, 24);
  return {
      {"cube at 1", cube, "1", {}},
      {"cube at 2, turned about X", cube, "2", {Transform::TurnX}},
      {"box at 7, corners and faces on cell borders", MakeBox({0, 0, 0}, {3, 2, 1}), "7", {}},
      {"pyramid at 7, apex over a half row", MakePyramid(0, 0, 10, 5, 0, 7), "7", {Transform::MirrorY}},
      {"sphere at 50", sphere, "50", {}},
      {"sphere at 50, mirrored and turned", sphere, "50", {Transform::MirrorX, Transform::TurnY}},
      {"pyramid at 200, turned about Z", MakePyramid(0, 0, 10, 7, 0, 9), "200", {Transform::TurnZ}},
      {"box reaching past the last column at 10", MakeBox({0, 0, 0}, {3.7F, 2.2F, 10}), "10", {}},
      {"nested: a box in a hollow box at 50",
       Joined({MakeBox({0, 0, 0}, {10, 10, 10}), InsideOut(MakeBox({2, 2, 2}, {8, 8, 8})),
               MakeBox({4, 4, 4}, {6, 6, 6})}),
       "50",
       {Transform::TurnX}},
      {"touching boxes at 50",
       Joined({MakeBox({0, 0, 0}, {5, 4, 3}), MakeBox({5, 0, 0}, {9, 4, 3})}),
       "50",
       {}},
      {"walls one cell thin and thinner at 50",
       Joined({MakeBox({0, 0, 0}, {1, 50, 20}), MakeBox({5, 0, 0}, {5.5F, 50, 20}),
               MakeBox({10, 0, 0}, {50, 1, 20}), MakeBox({10, 5, 0}, {50, 5.4F, 20})}),
       "50",
       {}},
      {"plate at 333",
       Joined({MakeBox({0, 0, 0}, {10, 9, 0.3F}), InsideOut(MakeBox({3, 3, -1}, {6, 5, 1}))}),
       "333",
       {}},
      {"one layer", MakeBox({0, 0, 0}, {100, 80, 1}), "100", {}},
      {"coarse sphere at 2000, layers 1, 998 and 1995", MakeSphere({0, 0, 0}, 1, 6, 10), "2000", {}, 997},
      {"bar along Y at 2000",
       MakeBox({0, 0, 0}, {1.3F, 100, 1.7F}),
       "2000",
       {Transform::TurnZ, Transform::TurnZ}},
  };
}

TEST(FastLayer, EqualsTheReferenceOnShapes) {
  auto ws = std::make_unique<Workspace>();
  for (const ShapeCase& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    PrepareShape(*ws, shape);
    ExpectFastEqualsReference(*ws, shape.stride);
  }
}

std::string SamplePath(const std::string& name) { return std::string(STLPREP_SAMPLES_DIR) + "/" + name; }

TEST(FastLayer, EqualsTheReferenceOnTheSampleFiles) {
  struct SampleCase {
    const char* file;
    const char* resolution;
    std::vector<Transform> transforms;
  };
  const SampleCase cases[] = {
      {"sphere.stl", "200", {}},
      {"sphere.stl", "37", {Transform::TurnX, Transform::MirrorZ}},
      {"pyramid.stl", "50", {Transform::TurnY}},
      {"cube.stl", "2", {}},
      {"box-text.stl", "7", {Transform::MirrorY}},
  };
  auto ws = std::make_unique<Workspace>();
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + c.resolution);
    ASSERT_TRUE(ReadStl(*ws, SamplePath(c.file)).Ok());
    ASSERT_TRUE(SetResolution(*ws, c.resolution).Ok());
    FitZone(*ws);
    for (Transform transform : c.transforms) {
      ApplyTransform(*ws, transform);
      FitZone(*ws);
    }
    ExpectFastEqualsReference(*ws);
  }
}

// At a machine's true size, with cells narrower than the layers are tall, the
// shapes' and the samples' units read as millimetres: grids up to 2858 cells
// wide, some ten layers of each.
TEST(FastLayer, EqualsTheReferenceAtTrueSize) {
  MachineProfile machine;
  machine.displayWidth = machine.displayHeight = kMaxDisplayPixels;
  machine.pixelX = machine.pixelY = 0.035;
  machine.layerHeight = 0.05;
  auto ws = std::make_unique<Workspace>();
  ws->Machine = machine;
  for (const ShapeCase& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    PrepareShape(*ws, shape);
    ExpectFastEqualsReference(*ws, std::max(1, static_cast<int>(ws->MaxZ) / 10));
  }
  const std::vector<std::vector<Transform>> turns = {
      {}, {Transform::TurnX, Transform::MirrorY}, {Transform::TurnY}};
  for (const char* file : {"sphere.stl", "pyramid.stl"}) {
    for (const std::vector<Transform>& transforms : turns) {
      SCOPED_TRACE(std::string(file) + " with " + std::to_string(transforms.size()) + " transforms");
      ASSERT_TRUE(ReadStl(*ws, SamplePath(file)).Ok());
      FitZone(*ws);
      for (Transform transform : transforms) {
        ApplyTransform(*ws, transform);
        FitZone(*ws);
      }
      ExpectFastEqualsReference(*ws, std::max(1, static_cast<int>(ws->MaxZ) / 10));
    }
  }
}

// Facets put into the table in grid units, without a fit: corners on whole
// and half cells and planes, in-plane facets and edges, corners outside the
// grid, normals of every sign. The facets need not close; the two cuts must
// still agree cell for cell.
TEST(FastLayer, EqualsTheReferenceOnARandomSoupOfTies) {
  auto ws = std::make_unique<Workspace>();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> halfCells(-6, 2 * 40 + 6);
  std::uniform_int_distribution<int> layers(0, 12);
  std::uniform_int_distribution<int> signs(-1, 1);
  std::uniform_real_distribution<float> anywhere(-3, 43);
  Mesh soup;
  for (int n = 0; n < 3000; ++n) {
    support::Triangle facet{};
    const bool onTies = n % 3 != 0;
    const int flatLayer = layers(random);
    for (Vec3& v : facet.vertices) {
      v.x = onTies ? halfCells(random) / 2.0F : anywhere(random);
      v.y = onTies ? halfCells(random) / 2.0F : anywhere(random);
      v.z = n % 7 == 0 ? static_cast<float>(flatLayer) : (onTies ? layers(random) : anywhere(random) / 4);
    }
    facet.normal = {static_cast<float>(signs(random)), 0, 1};
    soup.push_back(facet);
  }
  support::PutMesh(*ws, soup);
  ws->MaxX = 40;
  ws->MaxY = 40;
  ws->MaxZ = 12;
  ExpectFastEqualsReference(*ws);
}

// More than 32767 marks of one sign in a cell, then as many of the other:
// the grid's sum saturates on the way, so it ends negative, not at zero, and
// the fast cut has to add the marks in the same order to agree.
TEST(FastLayer, EqualsTheReferenceWhereMarksSaturate) {
  const support::Triangle wall{{1, 0, 0}, {{{5, 0, 0}, {5, 10, 0}, {5, 5, 10}}}};
  const support::Triangle backWall{{-1, 0, 0}, {{{5, 0, 0}, {5, 5, 10}, {5, 10, 0}}}};
  Mesh mesh = MakeBox({0, 0, 0}, {10, 10, 10});
  mesh.insert(mesh.end(), 33000, wall);
  mesh.insert(mesh.end(), 33000, backWall);
  auto ws = std::make_unique<Workspace>();
  support::PutMesh(*ws, mesh);
  ws->MaxX = ws->MaxY = 10;
  ws->MaxZ = 3;
  ExpectFastEqualsReference(*ws);
}

// No facets, and extents left by an earlier model: every layer is empty both
// ways and the views are only cleared.
TEST(FastLayer, EqualsTheReferenceWithoutFacets) {
  auto ws = std::make_unique<Workspace>();
  ws->FacetCount = 0;
  ws->MaxX = ws->MaxY = ws->MaxZ = 20;
  ExpectFastEqualsReference(*ws);
  const LayerSource source(*ws);
  LayerScratch scratch(source);
  BitLayer layer;
  BuildLayerFast(source, 3, scratch, layer);
  EXPECT_EQ(layer.Count(), 0);
  EXPECT_EQ(layer.Columns(), 21);
  EXPECT_EQ(layer.Rows(), 21);
}

// A source takes the table as it was when built, and a cut depends only on
// the source and the layer: one scratch and one layer reused across layers
// in any order give what fresh ones give.
TEST(FastLayer, ACutDependsOnlyOnTheSourceAndTheLayer) {
  auto ws = std::make_unique<Workspace>();
  support::PutMesh(*ws, MakeSphere({0, 0, 0}, 1, 10, 20));
  ASSERT_TRUE(SetResolution(*ws, "60").Ok());
  FitZone(*ws);
  const LayerSource source(*ws);
  ws->FacetCount = 0;
  LayerScratch reused(source);
  BitLayer reusedLayer;
  for (int layerZ : {40, 3, 59, 30, 1}) {
    BuildLayerFast(source, layerZ, reused, reusedLayer);
    LayerScratch fresh(source);
    BitLayer freshLayer;
    BuildLayerFast(source, layerZ, fresh, freshLayer);
    EXPECT_TRUE(SameCells(reusedLayer, freshLayer)) << "layer " << layerZ;
    EXPECT_GT(freshLayer.Count(), 0) << "layer " << layerZ;
  }
  // Planes the build never cuts give empty layers, whatever reaches them.
  for (int layerZ : {0, -5, source.LastLayer() + 1}) {
    BuildLayerFast(source, layerZ, reused, reusedLayer);
    EXPECT_EQ(reusedLayer.Count(), 0) << "layer " << layerZ;
    EXPECT_EQ(reusedLayer.LayerZ(), layerZ);
  }
}

}  // namespace
}  // namespace stlprep
