// A layer's two views drawn ahead on the thread that cut it, on drafts of
// the pictures' sizes and maps, and laid over the real ones in layer order.
#pragma once

#include <oneapi/tbb/spin_mutex.h>

#include <memory>
#include <vector>

#include "preview/PixelImage.h"

namespace stlprep {

class BitLayer;
class DrawingSurface;
class Workspace;
struct Pictures;

// Drawing the views costs more than cutting the layer; drawn ahead in
// parallel, only laying them over stays in layer order. The pictures end up
// as DrawLayerViewsFast called in layer order leaves them: Picture2 is the
// last layer's view, Picture4 takes at each pixel what the last layer to
// touch it drew there.
class ViewDrafts {
 public:
  // Drafts for the layers of `spaces` pipeline spaces on images of the sizes
  // and maps of the layer view (Picture2; none when it is not drawn for every
  // layer) and the pile (Picture4), which must draw on pixel images
  // (DrawingSurface::Image). A layer holds a draft from its drawing until it
  // is laid over, so the drafts in use are the layers in flight, fewer than
  // the spaces; a draft is made when none is free.
  ViewDrafts(DrawingSurface* picture2, DrawingSurface& picture4, int spaces);
  ~ViewDrafts();

  // Whether drafts of those images (no layer view: the pile's alone) for that
  // many spaces are small enough to be worth their memory.
  static bool Affordable(const PixelImage* layerView, const PixelImage& pile, int spaces);

  // On any thread, for the layer cut in the space.
  void Draw(const Workspace& ws, const BitLayer& layer, int space);
  // In layer order: Picture2, when drafted, becomes the space's layer view
  // and is refreshed; Picture4 takes what the space's layer drew on the pile.
  void LayOver(int space);

 private:
  struct Draft;

  Draft& TakeDraft();

  DrawingSurface* const picture2_;
  PixelImage* const layerView_;  // none when the layer view is not drafted
  PixelImage& pile_;
  // The pictures' maps as the build found them: a draft is made white under
  // them on the thread that needs it, so that drafts are made side by side,
  // not one after the other before the first layer is cut.
  const PixelMap layerViewMap_, pileMap_;
  std::vector<Draft*> bySpace_;  // the draft of each space's layer, from its drawing to its laying over
  tbb::spin_mutex mutex_;        // for the two below
  std::vector<std::unique_ptr<Draft>> made_;
  // The last laid over first: the fewest drafts are made, and the one taken
  // was read last.
  std::vector<Draft*> free_;
};

}  // namespace stlprep
