// How a build's layer views are drawn: by the reference from the grids, in
// order from the bit rows, or ahead on drafts when the pictures are pixels.
#include "slicing/LayerViewsSink.h"

#include "slicing/LayerViews.h"
#include "slicing/LayerViewsFast.h"
#include "slicing/ViewDrafts.h"

namespace stlprep {

LayerViewsSink::LayerViewsSink(const Workspace& ws, const Pictures& pictures, LayerViewDrawn layerView)
    : ws_(ws), pictures_(pictures), layerView_(layerView) {}

LayerViewsSink::~LayerViewsSink() = default;

// Drafts pay only when layers are drawn side by side; a draft needs the
// pixels themselves to copy and lay over. The layer view is drafted only
// when every layer's is drawn.
void LayerViewsSink::Open(const BuildPlan& plan) {
  method_ = plan.method;
  lastLayer_ = plan.lastLayer;
  drafts_.reset();
  if (plan.method != BuildMethod::Fast || plan.threads <= 1) return;
  DrawingSurface* const draftedView = DrawsEveryLayerView() ? &pictures_.Picture2 : nullptr;
  const PixelImage* const layerView = draftedView != nullptr ? draftedView->Image() : nullptr;
  const PixelImage* const pile = pictures_.Picture4.Image();
  if ((draftedView != nullptr && layerView == nullptr) || pile == nullptr) return;
  if (!ViewDrafts::Affordable(layerView, *pile, plan.spaces)) return;
  drafts_ = std::make_unique<ViewDrafts>(draftedView, pictures_.Picture4, plan.spaces);
}

void LayerViewsSink::LayerCut(const BitLayer& layer, int space) {
  if (method_ != BuildMethod::Fast) return;
  if (drafts_) drafts_->Draw(ws_, layer, space);
  if (IsLastLayersView(layer.LayerZ())) lastLayerCells_ = layer;
}

bool LayerViewsSink::LayerInOrder(const BitLayer& layer, int space) {
  if (method_ == BuildMethod::Reference) {
    DrawLayerViews(ws_, pictures_);
    return true;
  }
  if (drafts_) {
    drafts_->LayOver(space);
  } else if (DrawsEveryLayerView()) {
    DrawLayerViewsFast(ws_, layer, pictures_);
  } else {
    DrawPileFast(ws_, layer, pictures_.Picture4);
  }
  if (IsLastLayersView(layer.LayerZ())) DrawLayerViewFast(lastLayerCells_, pictures_.Picture2);
  return true;
}

}  // namespace stlprep
