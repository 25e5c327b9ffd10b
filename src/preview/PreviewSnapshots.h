// The four pictures as the preview after each fit left them, kept so that
// undo shows them again at the cost of a copy instead of a new preview of
// every facet; the same pixels either way, since a preview is drawn from the
// table alone and undo gives back that fit's table bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <vector>

#include "preview/RasterSurface.h"

namespace stlprep {

// The window's four pictures, Picture1 to Picture4.
using WindowPictures = std::array<RasterSurface*, 4>;

class PreviewSnapshots {
 public:
  // The pictures just after the preview of fit number `fit` (1 the load's);
  // a new load starts over with fit 1.
  void Keep(std::size_t fit, const WindowPictures& pictures);
  // Puts back those of fit `fit`; false, and nothing changed, when they are
  // not kept.
  bool Restore(std::size_t fit, const WindowPictures& pictures) const;

 private:
  // The latest fits only: a fit's pictures take about 1 MB.
  static constexpr std::size_t kMostKept = 64;
  std::map<std::size_t, std::vector<RasterSurface>> kept_;
};

}  // namespace stlprep
