// A file may list a facet's corners starting from any of them, and either way
// round: every layer must come out the same whichever order the exporter chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/FitZone.h"
#include "model/MeshShells.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "slicing/ReferenceLayers.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::MakePyramid;
using support::MakeSphere;
using support::Mesh;

// Which corner of the file's list each corner of the table takes; the normal
// stays as it was, so swapping two corners reverses the order against it.
using CornerOrder = std::array<int, 3>;

struct OrderCase {
  const char* name;
  CornerOrder order;
};

const OrderCase kReorderings[] = {
    {"corners rotated forwards (2, 3, 1)", {1, 2, 0}},
    {"corners rotated backwards (3, 1, 2)", {2, 0, 1}},
    {"last two corners swapped (1, 3, 2)", {0, 2, 1}},
};

void ReorderCorners(Workspace& ws, const CornerOrder& order) {
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    std::array<std::array<float, 3>, 3> corners;
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 3; ++c) corners[k][c] = ws.Facets(facet, kFirstVertexRow + k, kX + c);
    }
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 3; ++c) ws.Facets(facet, kFirstVertexRow + k, kX + c) = corners[order[k]][c];
    }
  }
  FindShells(ws);  // as the load of a file listing them so finds them
}

// The rows a layer of this model can fill, whole: the fill reaches one row
// past MaxY at most.
bool SameLayer(const Workspace& a, const Workspace& b) {
  const auto rows = static_cast<std::ptrdiff_t>(std::min<double>(a.MaxY + 2, kGridSize));
  return std::equal(a.FillGrid.begin(), a.FillGrid.begin() + rows * kGridSize, b.FillGrid.begin());
}

struct Model {
  std::string name;
  std::string path;  // an STL file
  std::string resolution;
  std::vector<Transform> transforms;
};

// The model loaded, fitted at its resolution and turned, as the buttons do.
void Prepare(Workspace& ws, const Model& model) {
  ASSERT_TRUE(ReadStl(ws, model.path).Ok()) << model.name;
  ASSERT_TRUE(SetResolution(ws, model.resolution).Ok()) << model.name;
  FitZone(ws);
  for (Transform transform : model.transforms) {
    ApplyTransform(ws, transform);
    FitZone(ws);
  }
}

std::string SamplePath(const std::string& name) { return std::string(STLPREP_SAMPLES_DIR) + "/" + name; }

std::string FileOf(const std::string& name, const Mesh& mesh) {
  return support::TempFileWith(name, support::BinaryStlBytes(mesh));
}

std::vector<Model> Models() {
  return {
      {"sample sphere at 100", SamplePath("sphere.stl"), "100", {}},
      {"sample sphere at 37, turned about X", SamplePath("sphere.stl"), "37", {Transform::TurnX}},
      {"sample pyramid at 200", SamplePath("pyramid.stl"), "200", {}},
      {"fine sphere at 50, mirrored along Y",
       FileOf("sphere.stl", MakeSphere({0, 0, 0}, 1, 24, 48)),
       "50",
       {Transform::MirrorY}},
      {"pyramid at 64, turned about Y and Z",
       FileOf("pyramid.stl", MakePyramid(0, 0, 10, 7, 0, 9)),
       "64",
       {Transform::TurnY, Transform::TurnZ}},
      {"box at 7", FileOf("box.stl", MakeBox({0, 0, 0}, {3, 2, 1})), "7", {}},
  };
}

TEST(CornerOrder, LayersDoNotDependOnTheOrderOfAFacetsCorners) {
  for (const Model& model : Models()) {
    SCOPED_TRACE(model.name);
    Workspace listed;
    Prepare(listed, model);
    std::vector<Workspace> reordered(std::size(kReorderings));
    for (std::size_t i = 0; i < reordered.size(); ++i) {
      Prepare(reordered[i], model);
      ReorderCorners(reordered[i], kReorderings[i].order);
    }
    ASSERT_GE(listed.MaxZ, 1);
    for (int layerZ = 1; layerZ <= static_cast<int>(listed.MaxZ); ++layerZ) {
      BuildLayerReference(listed, layerZ);
      for (std::size_t i = 0; i < reordered.size(); ++i) {
        BuildLayerReference(reordered[i], layerZ);
        EXPECT_TRUE(SameLayer(reordered[i], listed)) << kReorderings[i].name << ": layer " << layerZ;
      }
    }
  }
}

// The first and last rows of a layer that hold a filled cell, if any.
std::optional<std::pair<int, int>> FilledRowSpan(const Workspace& ws) {
  std::optional<std::pair<int, int>> span;
  for (int y = 0; y < kGridSize; ++y) {
    for (int x = 0; x < kGridSize; ++x) {
      if (ws.FillCell(x, y) != 1) continue;
      span = span ? std::pair{span->first, y} : std::pair{y, y};
      break;
    }
  }
  return span;
}

bool RowHasFilledCell(const Workspace& ws, int y) {
  for (int x = 0; x < kGridSize; ++x) {
    if (ws.FillCell(x, y) == 1) return true;
  }
  return false;
}

// Every section of a sphere is a disc: no row between its first and last one
// may come out empty, whichever corner each facet lists first.
TEST(CornerOrder, SectionsOfARotatedSphereHaveNoEmptyRow) {
  for (const OrderCase& reordering : kReorderings) {
    SCOPED_TRACE(reordering.name);
    Workspace ws;
    Prepare(ws, {"sample sphere", SamplePath("sphere.stl"), "100", {}});
    ReorderCorners(ws, reordering.order);
    for (int layerZ = 1; layerZ <= static_cast<int>(ws.MaxZ); ++layerZ) {
      BuildLayerReference(ws, layerZ);
      const auto span = FilledRowSpan(ws);
      if (!span) continue;
      for (int y = span->first; y <= span->second; ++y) {
        EXPECT_TRUE(RowHasFilledCell(ws, y)) << "layer " << layerZ << ", row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace stlprep
