// The read-only input of a build's layer cuts: the facets copied once, and
// for each band of layers the facets whose height range reaches into it.
#include "slicing/LayerSource.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/Workspace.h"

namespace stlprep {
namespace {

// Bands may hold this many entries per facet, plus a fixed allowance, before
// they are made wider; no more bands than this are made.
constexpr std::int64_t kEntriesPerFacet = 8;
constexpr std::int64_t kEntriesAllowance = std::int64_t{1} << 20;
constexpr std::int64_t kMostBands = std::int64_t{1} << 16;

// The last layer a build cuts: floor(MaxZ), none below 1, as RunBuild counts.
int LastLayerOf(double maxZ) {
  if (!(maxZ >= 1)) return 0;
  return static_cast<int>(std::fmin(std::floor(maxZ), INT_MAX - 1));
}

// The first whole number at or above v and the last at or below it, cut to
// low..high: within that range the truncation is exact, so no library call.
int CeilWithin(double v, int low, int high) {
  if (!(v > low)) return low;
  if (!(v < high)) return high;
  const int truncated = static_cast<int>(v);
  return truncated + (truncated < v ? 1 : 0);
}
int FloorWithin(double v, int low, int high) {
  if (!(v > low)) return low;
  if (!(v < high)) return high;
  const int truncated = static_cast<int>(v);
  return truncated - (truncated > v ? 1 : 0);
}

// A layer plane z = L meets a facet unless all three corners lie above it or
// all below. With whole-number planes that is ceil(lowest)..floor(highest); a
// corner of no height (NaN) is neither above nor below any plane.
void SetLayerRange(SourceFacet& facet, int lastLayer) {
  const float* z = facet.z;
  if (std::isnan(z[0]) || std::isnan(z[1]) || std::isnan(z[2])) {
    facet.firstLayer = 1;
    facet.lastLayer = lastLayer;
    return;
  }
  const double lowest = std::min({z[0], z[1], z[2]}), highest = std::max({z[0], z[1], z[2]});
  facet.firstLayer = CeilWithin(lowest, 1, lastLayer + 1);
  facet.lastLayer = FloorWithin(highest, 0, lastLayer);
}

// The corners come side by side from the table, X, Y, Z of each in turn.
SourceFacet ReadFacet(const Workspace& ws, int facet, int lastLayer) {
  SourceFacet read{};
  const float* corners = ws.FacetVertices(facet);
  for (int k = 0; k < 3; ++k) {
    read.x[k] = corners[3 * k];
    read.y[k] = corners[3 * k + 1];
    read.z[k] = corners[3 * k + 2];
  }
  const float normalX = ws.Facets(facet, kNormalRow, kX);
  read.normalSign = (normalX > 0) - (normalX < 0);
  SetLayerRange(read, lastLayer);
  return read;
}

int BandOf(int layerZ, int bandLayers) { return (layerZ - 1) / bandLayers; }

std::int64_t BandEntries(const std::vector<SourceFacet>& facets, int bandLayers) {
  std::int64_t entries = 0;
  for (const SourceFacet& facet : facets) {
    entries += BandOf(facet.lastLayer, bandLayers) - BandOf(facet.firstLayer, bandLayers) + 1;
  }
  return entries;
}

// The narrowest bands, a power of two layers each, within both limits.
int ChooseBandLayers(const std::vector<SourceFacet>& facets, int lastLayer) {
  const std::int64_t budget = kEntriesPerFacet * static_cast<std::int64_t>(facets.size()) + kEntriesAllowance;
  int bandLayers = 1;
  while (bandLayers < (1 << 30) &&
         (lastLayer / bandLayers >= kMostBands || BandEntries(facets, bandLayers) > budget)) {
    bandLayers *= 2;
  }
  return bandLayers;
}

// Band b's entries are bandFacets[bandStarts[b]..bandStarts[b + 1]), each
// band's in facet order.
void FillBands(const std::vector<SourceFacet>& facets, int bandLayers, int bands,
               std::vector<std::int32_t>& bandStarts, std::vector<std::int32_t>& bandFacets) {
  bandStarts.assign(static_cast<std::size_t>(bands) + 1, 0);
  for (const SourceFacet& facet : facets) {
    for (int band = BandOf(facet.firstLayer, bandLayers); band <= BandOf(facet.lastLayer, bandLayers);
         ++band) {
      ++bandStarts[static_cast<std::size_t>(band) + 1];
    }
  }
  for (int band = 0; band < bands; ++band) bandStarts[band + 1] += bandStarts[band];
  bandFacets.resize(static_cast<std::size_t>(bandStarts[bands]));
  std::vector<std::int32_t> next(bandStarts.begin(), bandStarts.end() - 1);
  for (std::size_t i = 0; i < facets.size(); ++i) {
    const SourceFacet& facet = facets[i];
    for (int band = BandOf(facet.firstLayer, bandLayers); band <= BandOf(facet.lastLayer, bandLayers);
         ++band) {
      bandFacets[static_cast<std::size_t>(next[band]++)] = static_cast<std::int32_t>(i);
    }
  }
}

}  // namespace

LayerSource::LayerSource(const Workspace& ws)
    : lastLayer_(LastLayerOf(ws.MaxZ)), maxX_(ws.MaxX), maxY_(ws.MaxY) {
  const int lastFacet = std::min(ws.FacetCount, kMaxFacets);
  facets_.reserve(static_cast<std::size_t>(std::max(lastFacet, 0)));
  for (int facet = 1; facet <= lastFacet; ++facet) {
    const SourceFacet read = ReadFacet(ws, facet, lastLayer_);
    if (read.firstLayer <= read.lastLayer) facets_.push_back(read);
  }
  bandLayers_ = ChooseBandLayers(facets_, lastLayer_);
  const int bands = lastLayer_ > 0 ? BandOf(lastLayer_, bandLayers_) + 1 : 0;
  FillBands(facets_, bandLayers_, bands, bandStarts_, bandFacets_);
}

std::span<const std::int32_t> LayerSource::CandidatesOf(int layerZ) const {
  if (layerZ < 1 || layerZ > lastLayer_) return {};
  const int band = BandOf(layerZ, bandLayers_);
  return std::span<const std::int32_t>(bandFacets_)
      .subspan(static_cast<std::size_t>(bandStarts_[band]),
               static_cast<std::size_t>(bandStarts_[band + 1] - bandStarts_[band]));
}

}  // namespace stlprep
