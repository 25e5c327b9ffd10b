// Layer views drawn ahead on drafts and laid over in layer order against the
// same layers drawn in order: the pictures after every layer, with layers
// drawn out of order, drafts passed from space to space, a layer drawn for a
// space and never laid over, and the pile drafted alone; and the views sink
// asked for the last layer's view alone, whose build stops before it.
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
#include "slicing/LayerViewsSink.h"
#include "slicing/ViewDrafts.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

namespace stlprep {
namespace {

// A model turned about X and cut into its layers, and the window's pictures
// as the preview leaves them.
struct CutModel {
  CutModel(const support::Mesh& mesh, int resolution) {
    SetResolution(ws, std::to_string(resolution));
    support::PutMesh(ws, mesh);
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
// Without `layerView` only the pile is drafted and drawn, and the layer view
// must stay as the preview left it.
void ExpectDraftsEqualDrawingInOrder(const CutModel& sphere, int spaces, int inFlight, int abandoned,
                                     bool layerView) {
  const auto inOrder = sphere.PreviewedPictures();
  const auto drafted = sphere.PreviewedPictures();
  ViewDrafts drafts(layerView ? &drafted->picture2 : nullptr, drafted->picture4, spaces);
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
      if (layerView) {
        DrawLayerViewsFast(sphere.ws, layer(number), inOrder->pictures);
      } else {
        DrawPileFast(sphere.ws, layer(number), inOrder->picture4);
      }
      ASSERT_EQ(drafted->picture2.Pixels(), inOrder->picture2.Pixels())
          << "layer view after layer " << number;
      ASSERT_EQ(drafted->picture4.Pixels(), inOrder->picture4.Pixels()) << "pile after layer " << number;
    }
  }
}

TEST(ViewDrafts, LaidOverInOrderEqualDrawingInOrder) {
  const CutModel sphere(support::MakeSphere({0, 0, 0}, 5, 16, 32), 90);
  ASSERT_GT(sphere.layers.size(), 20u);
  const struct {
    const char* name;
    int spaces, inFlight, abandoned;
    bool layerView;
  } cases[] = {
      {"one space", 1, 1, 0, true},
      {"three spaces, one layer at a time", 3, 1, 0, true},
      {"three spaces, all in flight", 3, 3, 0, true},
      {"five spaces, three in flight", 5, 3, 0, true},
      {"a layer drawn and never laid over", 4, 3, 7, true},
      {"the pile alone, five spaces, three in flight", 5, 3, 0, false},
      {"the pile alone, a layer never laid over", 4, 3, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDraftsEqualDrawingInOrder(sphere, c.spaces, c.inFlight, c.abandoned, c.layerView);
  }
}

// The last layer is cut first, as on many threads it may be, and held in a
// space of its own while the others are cut and handed on; its view comes
// when it is handed on, and not at all when the build stops before it. The
// pile takes every layer handed on either way. A box's last layer is full,
// so its view is not the preview's.
TEST(ViewDrafts, TheLastLayersViewAloneComesWhenItIsHandedOn) {
  const CutModel box(support::MakeBox({0, 0, 0}, {10, 6, 8}), 60);
  const auto last = static_cast<int>(box.layers.size());
  const auto layer = [&](int number) -> const BitLayer& {
    return box.layers[static_cast<std::size_t>(number - 1)];
  };
  for (int threads : {1, 4}) {
    for (int stopAfter : {last - 1, last}) {
      SCOPED_TRACE(::testing::Message()
                   << threads << " threads, stopped after " << stopAfter << " of " << last);
      const auto expected = box.PreviewedPictures();
      const auto drawn = box.PreviewedPictures();
      LayerViewsSink views(box.ws, drawn->pictures, LayerViewDrawn::LastLayer);
      const int spaces = 3;
      views.Open({BuildMethod::Fast, last, threads, spaces});
      BitLayer numberOnly;
      const auto handOn = [&](int number, int space) {
        numberOnly.Reset(number, 0, 0);
        views.LayerInOrder(views.ReadsCellsInOrder() ? layer(number) : numberOnly, space);
        DrawPileFast(box.ws, layer(number), expected->picture4);
      };
      views.LayerCut(layer(last), 0);
      for (int number = 1; number < last; ++number) {
        views.LayerCut(layer(number), 1 + number % (spaces - 1));
        if (number <= stopAfter) handOn(number, 1 + number % (spaces - 1));
      }
      if (stopAfter == last) {
        handOn(last, 0);
        DrawLayerViewFast(layer(last), expected->picture2);
        ASSERT_NE(expected->picture2.Pixels(), box.PreviewedPictures()->picture2.Pixels());
      }
      EXPECT_EQ(drawn->picture2.Pixels(), expected->picture2.Pixels());
      EXPECT_EQ(drawn->picture4.Pixels(), expected->picture4.Pixels());
    }
  }
}

}  // namespace
}  // namespace stlprep
