// The read-only input of a build's layer cuts: the facets copied once, side
// by side on every core, and for each band of layers the facets whose height
// range reaches into it.
#include "slicing/LayerSource.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "model/Workspace.h"

namespace stlprep {
namespace {

// Bands may hold this many entries per facet, plus a fixed allowance, before
// they are made wider; no more bands than this are made.
constexpr std::int64_t kEntriesPerFacet = 8;
constexpr std::int64_t kEntriesAllowance = std::int64_t{1} << 20;
constexpr std::int64_t kMostBands = std::int64_t{1} << 16;

// Facets copied per task: enough that a task costs far more than handing it
// out.
constexpr std::size_t kFacetsPerTask = 4096;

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

// Bands are 2^bandShift layers each, so a layer's band is a shift away.
int BandOf(int layerZ, int bandShift) { return (layerZ - 1) >> bandShift; }

// The layers each facet can meet, apart from the facets: the passes that
// bucket them read a sixth of the bytes. Empty when first > last.
struct LayerRange {
  std::int32_t first, last;
  bool Empty() const { return first > last; }
};

int BandsOf(LayerRange range, int bandShift) {
  return range.Empty() ? 0 : BandOf(range.last, bandShift) - BandOf(range.first, bandShift) + 1;
}

std::int64_t BandEntries(const std::vector<LayerRange>& ranges, int bandShift) {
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
int ChooseBandShift(const std::vector<LayerRange>& ranges, int lastLayer) {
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
// band's in facet order.
void FillBands(const std::vector<LayerRange>& ranges, int bandShift, int bands,
               std::vector<std::int32_t>& bandStarts, std::vector<std::int32_t>& bandFacets) {
  const FacetParts parts(ranges.size(), bands);
  const auto bandCount = static_cast<std::size_t>(bands);
  // The entries of each part in each band, then where they start.
  std::vector<std::int32_t> places(parts.Count() * bandCount, 0);
  parts.ForEach([&](std::size_t part, std::size_t first, std::size_t end) {
    std::int32_t* const counts = places.data() + part * bandCount;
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
  bandFacets.resize(static_cast<std::size_t>(at));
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
    : lastLayer_(LastLayerOf(ws.MaxZ)), maxX_(ws.MaxX), maxY_(ws.MaxY) {
  const int lastFacet = std::min(ws.FacetCount, kMaxFacets);
  const auto count = static_cast<std::size_t>(std::max(lastFacet, 0));
  facets_ = std::make_unique_for_overwrite<SourceFacet[]>(count);
  facetCount_ = count;
  std::vector<LayerRange> ranges(count);  // cleared in a tenth of the time the copy takes
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t i = part.begin(); i < part.end(); ++i) {
                        facets_[i] = ReadFacet(ws, static_cast<int>(i) + 1, lastLayer_);
                        ranges[i] = {facets_[i].firstLayer, facets_[i].lastLayer};
                      }
                    });
  bandShift_ = ChooseBandShift(ranges, lastLayer_);
  const int bands = lastLayer_ > 0 ? BandOf(lastLayer_, bandShift_) + 1 : 0;
  FillBands(ranges, bandShift_, bands, bandStarts_, bandFacets_);
}

std::span<const std::int32_t> LayerSource::CandidatesOf(int layerZ) const {
  if (layerZ < 1 || layerZ > lastLayer_) return {};
  const int band = BandOf(layerZ, bandShift_);
  return std::span<const std::int32_t>(bandFacets_)
      .subspan(static_cast<std::size_t>(bandStarts_[band]),
               static_cast<std::size_t>(bandStarts_[band + 1] - bandStarts_[band]));
}

}  // namespace stlprep
