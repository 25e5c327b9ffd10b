// The read-only input of a build's layer cuts: the facets copied once, and
// for each band of layers the facets whose height range reaches into it.
#include "slicing/LayerSource.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_reduce.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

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

// Facets are read and sorted into bands in chunks, side by side; each
// chunk's share lands where one pass through them all in order would put it.
// A chunk is at least kChunkFacets facets, and sorting into bands takes no
// more chunks than keep its counts per chunk and band to kMostChunkCounts.
constexpr std::size_t kChunkFacets = 4096;
constexpr std::size_t kMostChunkCounts = std::size_t{1} << 20;

struct Chunks {
  std::size_t count = 0, size = 1;

  Chunks(std::size_t facets, std::size_t most) {
    count = std::max<std::size_t>(1, std::min(most, (facets + kChunkFacets - 1) / kChunkFacets));
    size = std::max<std::size_t>(1, (facets + count - 1) / count);
  }
  // f(chunk, first, end) for each chunk of `facets` facets, on the threads of
  // the calling arena.
  template <class F>
  void ForEach(std::size_t facets, F f) const {
    tbb::parallel_for(std::size_t{0}, count, [&](std::size_t chunk) {
      f(chunk, std::min(facets, chunk * size), std::min(facets, (chunk + 1) * size));
    });
  }
};

// The table's facets 1..lastFacet that meet a layer, in table order: each
// chunk keeps its own at the start of its stretch, then the stretches close up.
std::vector<SourceFacet> ReadFacets(const Workspace& ws, int lastFacet, int lastLayer) {
  const auto count = static_cast<std::size_t>(std::max(lastFacet, 0));
  std::vector<SourceFacet> facets(count);
  const Chunks chunks(count, SIZE_MAX);
  std::vector<std::size_t> kept(chunks.count, 0);
  chunks.ForEach(count, [&](std::size_t chunk, std::size_t first, std::size_t end) {
    std::size_t at = first;
    for (std::size_t i = first; i < end; ++i) {
      const SourceFacet read = ReadFacet(ws, static_cast<int>(i) + 1, lastLayer);
      if (read.firstLayer <= read.lastLayer) facets[at++] = read;
    }
    kept[chunk] = at - first;
  });
  std::size_t end = 0;
  for (std::size_t chunk = 0; chunk < chunks.count; ++chunk) {
    const auto first = facets.begin() + static_cast<std::ptrdiff_t>(std::min(count, chunk * chunks.size));
    const auto to = facets.begin() + static_cast<std::ptrdiff_t>(end);
    if (to != first) std::copy(first, first + static_cast<std::ptrdiff_t>(kept[chunk]), to);
    end += kept[chunk];
  }
  facets.resize(end);
  return facets;
}

std::int64_t BandEntries(const std::vector<SourceFacet>& facets, int bandLayers) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, facets.size(), kChunkFacets), std::int64_t{0},
      [&](const tbb::blocked_range<std::size_t>& range, std::int64_t entries) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
          entries += BandOf(facets[i].lastLayer, bandLayers) - BandOf(facets[i].firstLayer, bandLayers) + 1;
        }
        return entries;
      },
      std::plus<>());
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

// f(band) for each band the facet reaches.
template <class F>
void ForEachBand(const SourceFacet& facet, int bandLayers, F f) {
  for (int band = BandOf(facet.firstLayer, bandLayers); band <= BandOf(facet.lastLayer, bandLayers); ++band) {
    f(static_cast<std::size_t>(band));
  }
}

// Band b's entries are bandFacets[bandStarts[b]..bandStarts[b + 1]), each
// band's in facet order: every chunk counts its entries per band, so that it
// knows where in each band its own go, after the earlier chunks'.
void FillBands(const std::vector<SourceFacet>& facets, int bandLayers, int bands,
               std::vector<std::int32_t>& bandStarts, std::vector<std::int32_t>& bandFacets) {
  const auto bandCount = static_cast<std::size_t>(bands);
  const Chunks chunks(facets.size(),
                      std::max<std::size_t>(1, kMostChunkCounts / std::max<std::size_t>(bandCount, 1)));
  // Chunk c's entries in band b first count, then go at, next[c * bands + b].
  std::vector<std::int32_t> next(chunks.count * bandCount, 0);
  chunks.ForEach(facets.size(), [&](std::size_t chunk, std::size_t first, std::size_t end) {
    std::int32_t* counts = next.data() + chunk * bandCount;
    for (std::size_t i = first; i < end; ++i)
      ForEachBand(facets[i], bandLayers, [&](std::size_t band) { ++counts[band]; });
  });
  bandStarts.assign(bandCount + 1, 0);
  std::int32_t at = 0;
  for (std::size_t band = 0; band < bandCount; ++band) {
    bandStarts[band] = at;
    for (std::size_t chunk = 0; chunk < chunks.count; ++chunk) {
      const std::int32_t count = next[chunk * bandCount + band];
      next[chunk * bandCount + band] = at;
      at += count;
    }
  }
  bandStarts[bandCount] = at;
  bandFacets.resize(static_cast<std::size_t>(at));
  chunks.ForEach(facets.size(), [&](std::size_t chunk, std::size_t first, std::size_t end) {
    std::int32_t* places = next.data() + chunk * bandCount;
    for (std::size_t i = first; i < end; ++i) {
      ForEachBand(facets[i], bandLayers, [&](std::size_t band) {
        bandFacets[static_cast<std::size_t>(places[band]++)] = static_cast<std::int32_t>(i);
      });
    }
  });
}

}  // namespace

LayerSource::LayerSource(const Workspace& ws)
    : lastLayer_(LastLayerOf(ws.MaxZ)), maxX_(ws.MaxX), maxY_(ws.MaxY) {
  const int lastFacet = std::min(ws.FacetCount, kMaxFacets);
  facets_ = ReadFacets(ws, lastFacet, lastLayer_);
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
