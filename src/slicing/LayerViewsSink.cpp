// How a build's layer views are drawn: by the reference from the grids, in
// order from the bit rows, or ahead on drafts when the pictures are pixels.
#include "slicing/LayerViewsSink.h"

#include "slicing/LayerViews.h"
#include "slicing/LayerViewsFast.h"
#include "slicing/ViewDrafts.h"

namespace stlprep {

LayerViewsSink::LayerViewsSink(const Workspace& ws, const Pictures& pictures)
    : ws_(ws), pictures_(pictures) {}

LayerViewsSink::~LayerViewsSink() = default;

// Drafts pay only when layers are drawn side by side; a draft needs the
// pixels themselves to copy and lay over.
void LayerViewsSink::Open(const BuildPlan& plan) {
  method_ = plan.method;
  drafts_.reset();
  if (plan.method != BuildMethod::Fast || plan.threads <= 1) return;
  const PixelImage* const layerView = pictures_.Picture2.Image();
  const PixelImage* const pile = pictures_.Picture4.Image();
  if (layerView == nullptr || pile == nullptr) return;
  if (!ViewDrafts::Affordable(*layerView, *pile, plan.spaces)) return;
  drafts_ = std::make_unique<ViewDrafts>(pictures_.Picture2, pictures_.Picture4, plan.spaces);
}

void LayerViewsSink::LayerCut(const BitLayer& layer, int space) {
  if (drafts_) drafts_->Draw(ws_, layer, space);
}

bool LayerViewsSink::LayerInOrder(const BitLayer& layer, int space) {
  if (method_ == BuildMethod::Reference) {
    DrawLayerViews(ws_, pictures_);
  } else if (drafts_) {
    drafts_->LayOver(space);
  } else {
    DrawLayerViewsFast(ws_, layer, pictures_);
  }
  return true;
}

}  // namespace stlprep
