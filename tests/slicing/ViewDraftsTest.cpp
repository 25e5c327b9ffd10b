// Layer views drawn ahead on drafts and laid over in layer order against the
// same layers drawn in order: the pictures after every layer, with layers
// drawn out of order, drafts passed from space to space, and a layer drawn
// for a space and never laid over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "slicing/BitLayer.h"
#include "slicing/FastLayer.h"
#include "slicing/LayerSource.h"
#include "slicing/LayerViewsFast.h"
#include "slicing/ViewDrafts.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

namespace stlprep {
namespace {

// A turned sphere cut into its layers, and the window's pictures as the
// preview leaves them.
struct CutSphere {
  explicit CutSphere(int resolution) {
    SetResolution(ws, std::to_string(resolution));
    support::PutMesh(ws, support::MakeSphere({0, 0, 0}, 5, 16, 32));
    FitZone(ws);
    ApplyTransform(ws, Transform::TurnX);
    FitZone(ws);
    const LayerSource source(ws);
    LayerScratch scratch(source);
    layers.resize(static_cast<std::size_t>(source.LastLayer()));
    for (int layerZ = 1; layerZ <= source.LastLayer(); ++layerZ) {
      BuildLayerFast(source, layerZ, scratch, layers[static_cast<std::size_t>(layerZ - 1)]);
    }
  }
  std::unique_ptr<support::WindowSurfaces> PreviewedPictures() const {
    auto pictures = std::make_unique<support::WindowSurfaces>();
    Show3D(ws, pictures->pictures);
    return pictures;
  }

  Workspace ws;
  std::vector<BitLayer> layers;
};

// Layers go to spaces in turn, `inFlight` at a time, the layers of each turn
// drawn last first, then laid over in order; the layer view and the pile
// must be after each layer what drawing the layers in order leaves.
// `abandoned`, when not 0, is a layer drawn for its space and never laid
// over, as one cut ahead of a stop; its space draws the next layer sent to it.
void ExpectDraftsEqualDrawingInOrder(const CutSphere& sphere, int spaces, int inFlight, int abandoned) {
  const auto inOrder = sphere.PreviewedPictures();
  const auto drafted = sphere.PreviewedPictures();
  ViewDrafts drafts(drafted->picture2, drafted->picture4, spaces);
  const auto layerCount = static_cast<int>(sphere.layers.size());
  const auto layer = [&](int number) -> const BitLayer& {
    return sphere.layers[static_cast<std::size_t>(number - 1)];
  };
  if (abandoned != 0) drafts.Draw(sphere.ws, layer(abandoned), abandoned % spaces);
  for (int first = 1; first <= layerCount; first += inFlight) {
    const int last = std::min(first + inFlight - 1, layerCount);
    for (int number = last; number >= first; --number) drafts.Draw(sphere.ws, layer(number), number % spaces);
    for (int number = first; number <= last; ++number) {
      drafts.LayOver(number % spaces);
      DrawLayerViewsFast(sphere.ws, layer(number), inOrder->pictures);
      ASSERT_EQ(drafted->picture2.Pixels(), inOrder->picture2.Pixels())
          << "layer view after layer " << number;
      ASSERT_EQ(drafted->picture4.Pixels(), inOrder->picture4.Pixels()) << "pile after layer " << number;
    }
  }
}

TEST(ViewDrafts, LaidOverInOrderEqualDrawingInOrder) {
  const CutSphere sphere(90);
  ASSERT_GT(sphere.layers.size(), 20u);
  const struct {
    const char* name;
    int spaces, inFlight, abandoned;
  } cases[] = {
      {"one space", 1, 1, 0},
      {"three spaces, one layer at a time", 3, 1, 0},
      {"three spaces, all in flight", 3, 3, 0},
      {"five spaces, three in flight", 5, 3, 0},
      {"a layer drawn and never laid over", 4, 3, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDraftsEqualDrawingInOrder(sphere, c.spaces, c.inFlight, c.abandoned);
  }
}

}  // namespace
}  // namespace stlprep
