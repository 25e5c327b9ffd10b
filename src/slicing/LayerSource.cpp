// The read-only input of a build's layer cuts: each facet's layer range and
// normal sign found once, side by side on every core, and for each band of
// layers the facets whose height range reaches into it.
#include "slicing/LayerSource.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <functional>
#include <span>

#include "model/MeshShells.h"
#include "model/Workspace.h"
#include "slicing/GridBounds.h"

namespace stlprep {
namespace {

// Bands may hold this many entries per facet, plus a fixed allowance, before
// they are made wider; no more bands than this are made.
constexpr std::int64_t kEntriesPerFacet = 8;
constexpr std::int64_t kEntriesAllowance = std::int64_t{1} << 20;
constexpr std::int64_t kMostBands = std::int64_t{1} << 16;

// Facets looked at per task: enough that a task costs far more than handing it
// out.
constexpr std::size_t kFacetsPerTask = 4096;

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
// corner of no height (NaN) is neither above nor below any plane. `corners`
// are the table's, X, Y, Z of each in turn. Twin of MeetsPlane in Layerize.cpp.
LayerRange LayerRangeOf(const float* corners, int lastLayer) {
  const float z[3] = {corners[2], corners[5], corners[8]};
  if (std::isnan(z[0]) || std::isnan(z[1]) || std::isnan(z[2])) return {1, lastLayer};
  const double lowest = std::min({z[0], z[1], z[2]}), highest = std::max({z[0], z[1], z[2]});
  return {CeilWithin(lowest, 1, lastLayer + 1), FloorWithin(highest, 0, lastLayer)};
}

// Bands are 2^bandShift layers each, so a layer's band is a shift away.
int BandOf(int layerZ, int bandShift) { return (layerZ - 1) >> bandShift; }

int BandsOf(LayerRange range, int bandShift) {
  return range.Empty() ? 0 : BandOf(range.last, bandShift) - BandOf(range.first, bandShift) + 1;
}

std::int64_t BandEntries(std::span<const LayerRange> ranges, int bandShift) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, ranges.size(), kFacetsPerTask), std::int64_t{0},
      [&](const tbb::blocked_range<std::size_t>& part, std::int64_t entries) {
        for (std::size_t i = part.begin(); i < part.end(); ++i) entries += BandsOf(ranges[i], bandShift);
        return entries;
      },
      std::plus<>());
}

// The narrowest bands, a power of two layers each, within both limits: the
// power's exponent.
int ChooseBandShift(std::span<const LayerRange> ranges, int lastLayer) {
  const std::int64_t budget = kEntriesPerFacet * static_cast<std::int64_t>(ranges.size()) + kEntriesAllowance;
  int bandShift = 0;
  while (bandShift < 30 &&
         ((lastLayer >> bandShift) >= kMostBands || BandEntries(ranges, bandShift) > budget)) {
    ++bandShift;
  }
  return bandShift;
}

// The facets split into parts bucketed side by side, each part's facets in
// order, then each band taking the parts in order: few enough parts that a
// count per part and band stays small.
class FacetParts {
 public:
  FacetParts(std::size_t facets, int bands)
      : facets_(facets),
        parts_(std::clamp<std::size_t>((facets + kFacetsPerTask - 1) / kFacetsPerTask, 1,
                                       std::max<std::size_t>(1, kMostPartCounts / std::max(bands, 1)))),
        partSize_((facets + parts_ - 1) / parts_) {}

  std::size_t Count() const { return parts_; }
  // f(part, first, end) for each part's facets first..end - 1, side by side.
  template <class F>
  void ForEach(F f) const {
    tbb::parallel_for(std::size_t{0}, parts_, [&](std::size_t part) {
      f(part, part * partSize_, std::min(facets_, (part + 1) * partSize_));
    });
  }

 private:
  static constexpr std::size_t kMostPartCounts = std::size_t{1} << 20;
  std::size_t facets_, parts_, partSize_;
};

// Band b's entries are bandFacets[bandStarts[b]..bandStarts[b + 1]), each
// band's in facet order. Every entry is written once, by the part that holds
// its facet.
void FillBands(std::span<const LayerRange> ranges, int bandShift, int bands,
               std::vector<std::int32_t>& bandStarts, LargeTable<std::int32_t>& bandFacets) {
  const FacetParts parts(ranges.size(), bands);
  const auto bandCount = static_cast<std::size_t>(bands);
  // The entries of each part in each band, then where they start; each part
  // clears its own counts.
  LargeTable<std::int32_t> places(parts.Count() * bandCount);
  parts.ForEach([&](std::size_t part, std::size_t first, std::size_t end) {
    std::int32_t* const counts = places.data() + part * bandCount;
    std::fill_n(counts, bandCount, 0);
    for (std::size_t i = first; i < end; ++i) {
      if (ranges[i].Empty()) continue;
      for (int band = BandOf(ranges[i].first, bandShift); band <= BandOf(ranges[i].last, bandShift); ++band) {
        ++counts[band];
      }
    }
  });
  bandStarts.assign(bandCount + 1, 0);
  std::int32_t at = 0;
  for (std::size_t band = 0; band < bandCount; ++band) {
    bandStarts[band] = at;
    for (std::size_t part = 0; part < parts.Count(); ++part) {
      std::int32_t& place = places[part * bandCount + band];
      const std::int32_t entries = place;
      place = at;
      at += entries;
    }
  }
  bandStarts[bandCount] = at;
  bandFacets = LargeTable<std::int32_t>(static_cast<std::size_t>(at));
  parts.ForEach([&](std::size_t part, std::size_t first, std::size_t end) {
    std::int32_t* const next = places.data() + part * bandCount;
    for (std::size_t i = first; i < end; ++i) {
      if (ranges[i].Empty()) continue;
      for (int band = BandOf(ranges[i].first, bandShift); band <= BandOf(ranges[i].last, bandShift); ++band) {
        bandFacets[static_cast<std::size_t>(next[band]++)] = static_cast<std::int32_t>(i);
      }
    }
  });
}

}  // namespace

LayerSource::LayerSource(const Workspace& ws)
    : lastLayer_(LastLayerOf(ws.MaxZ)),
      maxX_(ws.MaxX),
      maxY_(ws.MaxY),
      gridColumns_(BuildGridCells(ws.MaxX)),
      gridRows_(BuildGridCells(ws.MaxY)),
      corners_(ws.FacetVertices(1)) {
  facetCount_ = static_cast<std::size_t>(std::max(std::min(ws.FacetCount, kMaxFacets), 0));
  assert(facetCount_ < 2 || ws.FacetVertices(2) == corners_ + 9);
  ranges_ = LargeTable<LayerRange>(facetCount_);
  normalSigns_ = LargeTable<std::int8_t>(facetCount_);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, facetCount_, kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t i = part.begin(); i < part.end(); ++i) {
                        const int facet = static_cast<int>(i) + 1;
                        ranges_[i] = LayerRangeOf(ws.FacetVertices(facet), lastLayer_);
                        normalSigns_[i] = static_cast<std::int8_t>(OutwardSignX(ws, facet));
                      }
                    });
  const std::span<const LayerRange> ranges(ranges_);
  bandShift_ = ChooseBandShift(ranges, lastLayer_);
  const int bands = lastLayer_ > 0 ? BandOf(lastLayer_, bandShift_) + 1 : 0;
  FillBands(ranges, bandShift_, bands, bandStarts_, bandFacets_);
}

SourceFacet LayerSource::Facet(std::int32_t index) const {
  const auto i = static_cast<std::size_t>(index);
  assert(i < facetCount_);
  const float* corners = corners_ + 9 * i;
  SourceFacet facet{};
  for (int k = 0; k < 3; ++k) {
    facet.x[k] = corners[3 * k];
    facet.y[k] = corners[3 * k + 1];
    facet.z[k] = corners[3 * k + 2];
  }
  facet.normalSign = normalSigns_[i];
  return facet;
}

std::span<const std::int32_t> LayerSource::CandidatesOf(int layerZ) const {
  if (layerZ < 1 || layerZ > lastLayer_) return {};
  const int band = BandOf(layerZ, bandShift_);
  return std::span<const std::int32_t>(bandFacets_.data() + bandStarts_[band],
                                       static_cast<std::size_t>(bandStarts_[band + 1] - bandStarts_[band]));
}

}  // namespace stlprep
