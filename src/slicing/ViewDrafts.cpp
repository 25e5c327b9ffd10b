// Drafts of the layer views: images of the pictures' sizes and maps, kept in a
// pool, the pile's in codes of a byte a pixel made see-through so that laying
// it over takes only what it drew.
#include "slicing/ViewDrafts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "preview/PileDraft.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerViewsFast.h"

namespace stlprep {

struct ViewDrafts::Draft {
  std::optional<RasterSurface> layerView;
  PileDraft pile;
};

namespace {

// Two images a draft (the layer view's pixels, the pile's codes of a byte),
// a draft a space at most: beyond this many bytes of them the drafts would
// cost more memory than the drawing saves time (a tool's views at a large
// scale).
// The window's pictures stay within it up to 32 threads (three spaces each).
constexpr std::size_t kMostDraftBytes = std::size_t{48} << 20;

std::size_t PixelsOf(const PixelImage& image) {
  return static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
}

}  // namespace

bool ViewDrafts::Affordable(const PixelImage* layerView, const PixelImage& pile, int spaces) {
  const std::size_t layerViewBytes = layerView != nullptr ? PixelsOf(*layerView) * sizeof(std::uint32_t) : 0;
  const std::size_t draftBytes = layerViewBytes + PixelsOf(pile);
  return draftBytes * static_cast<std::size_t>(spaces) <= kMostDraftBytes;
}

// Drafts are surfaces of their own, with no refresh observer: a draft drawn on
// other threads shows nothing in a window.
ViewDrafts::ViewDrafts(DrawingSurface* picture2, DrawingSurface& picture4, int spaces)
    : picture2_(picture2),
      layerView_(picture2 != nullptr ? picture2->Image() : nullptr),
      pile_(*picture4.Image()),
      layerViewMap_(layerView_ != nullptr ? layerView_->Mapping() : PixelMap{}),
      pileMap_(pile_.Mapping()),
      bySpace_(static_cast<std::size_t>(spaces), nullptr) {
  made_.reserve(bySpace_.size());
  free_.reserve(bySpace_.size());
}

ViewDrafts::~ViewDrafts() = default;

// The pictures' sizes never change, so threads may read them at once.
ViewDrafts::Draft& ViewDrafts::TakeDraft() {
  {
    tbb::spin_mutex::scoped_lock lock(mutex_);
    if (!free_.empty()) {
      Draft* const draft = free_.back();
      free_.pop_back();
      return *draft;
    }
  }
  auto made =
      std::make_unique<Draft>(Draft{std::nullopt, PileDraft(pile_.Width(), pile_.Height(), pileMap_)});
  if (layerView_ != nullptr)
    made->layerView.emplace(layerView_->Width(), layerView_->Height(), layerViewMap_);
  Draft& draft = *made;
  tbb::spin_mutex::scoped_lock lock(mutex_);
  made_.push_back(std::move(made));
  return draft;
}

// A space is drawn for by one thread at a time, and laid over after. A
// draft's refresh shows nothing.
void ViewDrafts::Draw(const Workspace& ws, const BitLayer& layer, int space) {
  Draft& draft = TakeDraft();
  bySpace_[static_cast<std::size_t>(space)] = &draft;
  if (draft.layerView) DrawLayerViewFast(layer, *draft.layerView);
  draft.pile.MakeSeeThrough();
  if (HasCells(layer)) draft.pile.Draw(PileGridOf(ws, layer));
}

// The layer view is cleared before each drawing, so the draft may keep the
// picture's old image in exchange.
void ViewDrafts::LayOver(int space) {
  Draft& draft = *bySpace_[static_cast<std::size_t>(space)];
  if (draft.layerView) {
    layerView_->SwapImage(*draft.layerView);
    picture2_->Refresh();
  }
  draft.pile.LayOverOn(pile_);
  tbb::spin_mutex::scoped_lock lock(mutex_);
  free_.push_back(&draft);
}

}  // namespace stlprep
