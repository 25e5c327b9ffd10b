// Drafts of the layer views: copies of the pictures' geometry per token, the
// pile's draft see-through so that laying it over takes only what it drew.
#include "slicing/ViewDrafts.h"

#include <cstddef>

#include "preview/Pictures.h"
#include "slicing/LayerViewsFast.h"

namespace stlprep {
namespace {

// Two drafts a token: beyond this many bytes of them the copies would cost
// more memory than the drawing saves time (a tool's views at a large scale).
constexpr std::size_t kMostDraftBytes = std::size_t{32} << 20;

std::size_t PixelBytes(const RasterSurface& surface) {
  return static_cast<std::size_t>(surface.Width()) * static_cast<std::size_t>(surface.Height()) *
         sizeof(std::uint32_t);
}

}  // namespace

ViewDrafts::ViewDrafts(const Pictures& pictures, int tokens)
    : picture2_(dynamic_cast<RasterSurface*>(&pictures.Picture2)),
      picture4_(dynamic_cast<RasterSurface*>(&pictures.Picture4)) {
  if (picture2_ == nullptr || picture4_ == nullptr) return;
  if ((PixelBytes(*picture2_) + PixelBytes(*picture4_)) * static_cast<std::size_t>(tokens) >
      kMostDraftBytes) {
    return;
  }
  for (int token = 0; token < tokens; ++token) {
    drafts_.push_back(std::make_unique<Draft>(Draft{*picture2_, *picture4_}));
    // A copy keeps the picture's observer, which may show it in a window:
    // a draft is drawn on other threads and shows nothing.
    drafts_.back()->layerView.SetRefreshObserver({});
    drafts_.back()->pile.SetRefreshObserver({});
  }
}

void ViewDrafts::Draw(const Workspace& ws, const BitLayer& layer, int token) {
  Draft& draft = *drafts_[static_cast<std::size_t>(token)];
  draft.pile.MakeSeeThrough();
  DrawLayerViewsFast(ws, layer, Pictures{draft.layerView, draft.layerView, draft.pile, draft.pile});
}

// The layer view is cleared before each drawing, so the draft may keep the
// picture's old image in exchange.
void ViewDrafts::LayOver(int token) {
  Draft& draft = *drafts_[static_cast<std::size_t>(token)];
  picture2_->SwapImage(draft.layerView);
  picture2_->Refresh();
  picture4_->LayOver(draft.pile);
}

}  // namespace stlprep
