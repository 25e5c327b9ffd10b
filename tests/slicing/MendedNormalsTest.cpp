// Files whose stored normals point the wrong way build the layers of the same
// file with right normals, in the reference and the fast build, after mirrors
// and turns; a file with right normals on reversed corners is left as it is.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/FitZone.h"
#include "model/MeshShells.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerSink.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::InsideOut;
using support::Joined;
using support::MakeSphere;
using support::Mesh;
using support::Triangle;
using support::Vec3;

// Spoils a mesh, sends it through a binary STL file, the reader, the fit, the transforms and a
// build, and compares the resulting cell words with those of the unspoiled mesh. The yardstick is
// the reference build of the unspoiled mesh under the same transforms, and both build methods must
// match it. A further build with the shells emptied shows whether the stored normals alone would
// have given other layers, so each spoiling is also checked for having the effect its table entry
// claims.
Vec3 Negated(Vec3 v) { return {-v.x, -v.y, -v.z}; }

// spoil takes the mesh by value, so it works on a copy and the model stays intact for the next
// spoiling.
struct Spoiling {
  const char* name;
  Mesh (*spoil)(Mesh);
  bool normalsWrong;  // whether the stored normals alone would build other layers
};

const Spoiling kSpoilings[] = {
    {"every normal reversed",
     [](Mesh mesh) {
       for (Triangle& t : mesh) t.normal = Negated(t.normal);
       return mesh;
     },
     true},
    {"every tenth normal reversed",
     [](Mesh mesh) {
       for (std::size_t i = 0; i < mesh.size(); i += 10) mesh[i].normal = Negated(mesh[i].normal);
       return mesh;
     },
     true},
    {"random normals",
     [](Mesh mesh) {
       // The generator is created anew with a fixed seed on each call, so a given mesh gets the
       // same normals under every transform sequence.
       std::mt19937 random(19);
       std::uniform_real_distribution<float> component(-1, 1);
       for (Triangle& t : mesh) t.normal = {component(random), component(random), component(random)};
       return mesh;
     },
     true},
    {"corners reversed, normals right",
     [](Mesh mesh) {
       // Swapping two corners reverses the winding while the stored normal stays, so here the
       // corners and the normal disagree and the normal is the right one.
       for (Triangle& t : mesh) std::swap(t.vertices[1], t.vertices[2]);
       return mesh;
     },
     false},
};

// The facets of a sample file as a mesh.
Mesh SampleMesh(const std::string& name) {
  Workspace ws;
  EXPECT_TRUE(ReadStl(ws, std::string(STLPREP_SAMPLES_DIR) + "/" + name).Ok());
  Mesh mesh;
  // Facets are numbered from 1, so the loop includes FacetCount itself.
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    auto row = [&](int r) {
      return Vec3{ws.Facets(facet, r, kX), ws.Facets(facet, r, kY), ws.Facets(facet, r, kZ)};
    };
    mesh.push_back({row(kNormalRow), {row(kFirstVertexRow), row(kFirstVertexRow + 1), row(kLastVertexRow)}});
  }
  return mesh;
}

// Each layer as the build hands it on: its plane, size and cell words.
using Layers = std::vector<std::vector<std::uint64_t>>;

std::vector<std::uint64_t> Cells(const BitLayer& layer) {
  // The plane and both sizes come first, so layers with equal words but different dimensions still
  // compare unequal. FilledCells relies on these being exactly three words.
  std::vector<std::uint64_t> cells{static_cast<std::uint64_t>(layer.LayerZ()),
                                   static_cast<std::uint64_t>(layer.Columns()),
                                   static_cast<std::uint64_t>(layer.Rows())};
  for (int y = 0; y < layer.Rows(); ++y)
    cells.insert(cells.end(), layer.Row(y), layer.Row(y) + layer.WordsPerRow());
  return cells;
}

Layers Build(const Mesh& mesh, const std::vector<Transform>& transforms, BuildMethod method,
             bool withShells = true) {
  Workspace ws;
  EXPECT_TRUE(SetResolution(ws, "40").Ok());
  EXPECT_TRUE(ReadStl(ws, support::TempFileWith("mended.stl", support::BinaryStlBytes(mesh))).Ok());
  // Emptied right after reading, before the first fit, so that the fit, the transforms and the
  // build all run without the shells.
  if (!withShells) ws.Shells = MeshShells{};  // the stored normals alone, as before
  FitZone(ws);
  for (Transform transform : transforms) {
    ApplyTransform(ws, transform);
    // The fit is repeated after each transform, so the next transform and the build start from a
    // fitted model.
    FitZone(ws);
  }
  Layers layers;
  LayerCallbacks keep;
  keep.inOrder = [&layers](const BitLayer& layer) {
    layers.push_back(Cells(layer));
    return true;
  };
  // The result is not looked at here: a build that hands on nothing shows up only as an empty list
  // of layers.
  RunBuild(ws, {&keep}, {method, 4});
  return layers;
}

std::int64_t FilledCells(const Layers& layers) {
  std::int64_t filled = 0;
  for (const std::vector<std::uint64_t>& layer : layers) {
    // Starts at 3 to skip the plane, columns and rows. A layer {5, 40, 40, 0b1011} therefore adds
    // 3, not the bits of its header.
    for (std::size_t word = 3; word < layer.size(); ++word) filled += std::popcount(layer[word]);
  }
  return filled;
}

struct ModelCase {
  const char* name;
  Mesh mesh;
};

TEST(MendedNormals, WrongNormalsBuildTheLayersOfRightOnes) {
  // The inner sphere's centre lies about 1.41 from the outer one's, and 1.41 + 5 is less than 10,
  // so the cavity stays wholly inside and off centre in X and Y.
  const ModelCase models[] = {
      {"sphere", MakeSphere({20, 20, 20}, 10, 16, 24)},
      {"hollow sphere",
       Joined({MakeSphere({20, 20, 20}, 10, 16, 24), InsideOut(MakeSphere({19, 21, 20}, 5, 10, 14))})},
      {"sample sphere", SampleMesh("sphere.stl")},
  };
  const std::vector<std::vector<Transform>> sequences = {{},
                                                         {Transform::MirrorX},
                                                         {Transform::TurnY, Transform::MirrorZ},
                                                         {Transform::MirrorY, Transform::TurnX}};
  for (const ModelCase& model : models) {
    for (const std::vector<Transform>& transforms : sequences) {
      std::string steps;
      for (Transform transform : transforms) {
        steps += ' ';
        steps += TransformOptionName(transform);
      }
      const Layers right = Build(model.mesh, transforms, BuildMethod::Reference);
      // Without this check, builds that all came out empty would agree with each other and the
      // comparisons below would prove nothing.
      ASSERT_GT(FilledCells(right), 0) << model.name << steps;
      ASSERT_EQ(Build(model.mesh, transforms, BuildMethod::Fast), right) << model.name << steps;
      for (const Spoiling& spoiling : kSpoilings) {
        SCOPED_TRACE(std::string(model.name) + steps + ", " + spoiling.name);
        const Mesh spoiled = spoiling.spoil(model.mesh);
        EXPECT_EQ(Build(spoiled, transforms, BuildMethod::Reference), right);
        EXPECT_EQ(Build(spoiled, transforms, BuildMethod::Fast), right);
        // Compares two truth values: the layers must differ exactly when normalsWrong is set. For
        // the reversed corners it is false, so the stored normals alone must still give the right
        // layers.
        EXPECT_EQ(Build(spoiled, transforms, BuildMethod::Reference, false) != right, spoiling.normalsWrong)
            << "the stored normals alone";
      }
    }
  }
}

}  // namespace
}  // namespace stlprep
