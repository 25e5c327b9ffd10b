// Snapshots are whole copies of the surfaces, their rectangles included; a
// surface copied back keeps its own refresh observer.
#include "preview/PreviewSnapshots.h"

namespace stlprep {

void PreviewSnapshots::Keep(std::size_t fit, const WindowPictures& pictures) {
  if (fit <= 1) kept_.clear();
  kept_.erase(kept_.lower_bound(fit), kept_.end());  // a later fit's belong to steps taken back
  std::vector<RasterSurface>& copies = kept_[fit];
  for (const RasterSurface* picture : pictures) copies.push_back(*picture);
  while (kept_.size() > kMostKept) kept_.erase(kept_.begin());
}

bool PreviewSnapshots::Restore(std::size_t fit, const WindowPictures& pictures) const {
  const auto found = kept_.find(fit);
  if (found == kept_.end()) return false;
  for (std::size_t i = 0; i < pictures.size(); ++i) *pictures[i] = found->second[i];
  return true;
}

}  // namespace stlprep
