// Drafts of the layer views: copies of the pictures' geometry per space, the
// pile's draft see-through, so that laying it over takes only what it drew.
#include "slicing/ViewDrafts.h"

#include <cstddef>
#include <cstdint>

#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerViewsFast.h"

namespace stlprep {

struct ViewDrafts::Draft {
  RasterSurface layerView;
  RasterSurface pile;
};

namespace {

// Two drafts a space: beyond this many bytes of them the copies would cost
// more memory than the drawing saves time (a tool's views at a large scale).
// The window's pictures stay within it up to 32 threads (three spaces each).
constexpr std::size_t kMostDraftBytes = std::size_t{48} << 20;

std::size_t PixelBytes(const PixelImage& image) {
  return static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) *
         sizeof(std::uint32_t);
}

}  // namespace

bool ViewDrafts::Affordable(const PixelImage& layerView, const PixelImage& pile, int spaces) {
  return (PixelBytes(layerView) + PixelBytes(pile)) * static_cast<std::size_t>(spaces) <= kMostDraftBytes;
}

// Surfaces drawing on copies of the images have no refresh observer: a draft
// drawn on other threads shows nothing in a window.
ViewDrafts::ViewDrafts(DrawingSurface& picture2, DrawingSurface& picture4, int spaces)
    : picture2_(picture2),
      layerView_(*picture2.Image()),
      pile_(*picture4.Image()),
      blank_(std::make_unique<Draft>(Draft{RasterSurface(layerView_), RasterSurface(pile_)})),
      drafts_(static_cast<std::size_t>(spaces)) {}

ViewDrafts::~ViewDrafts() = default;

// The blank is only read once made, so threads may copy it at once; a space
// is drawn for by one thread at a time.
void ViewDrafts::Draw(const Workspace& ws, const BitLayer& layer, int space) {
  std::unique_ptr<Draft>& made = drafts_[static_cast<std::size_t>(space)];
  if (!made) made = std::make_unique<Draft>(*blank_);
  Draft& draft = *made;
  draft.pile.MakeSeeThrough();
  DrawLayerViewsFast(ws, layer, Pictures{draft.layerView, draft.layerView, draft.pile, draft.pile});
}

// The layer view is cleared before each drawing, so the draft may keep the
// picture's old image in exchange.
void ViewDrafts::LayOver(int space) {
  Draft& draft = *drafts_[static_cast<std::size_t>(space)];
  layerView_.SwapImage(draft.layerView);
  picture2_.Refresh();
  pile_.LayOver(draft.pile);
}

}  // namespace stlprep
