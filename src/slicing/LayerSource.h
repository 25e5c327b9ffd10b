// What every layer of one build reads and no layer writes: the facets' corners
// and normal signs, and for each band of layers the facets that can meet it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace stlprep {

class Workspace;

// One facet as the layer cut reads it: the stored corners in file order, the
// sign of its normal's X (-1, 0, +1), and the layers firstLayer..lastLayer it
// can meet (empty when firstLayer > lastLayer).
struct SourceFacet {
  float x[3], y[3], z[3];
  std::int32_t normalSign;
  std::int32_t firstLayer, lastLayer;
};

// Built once per build, then shared read-only by every thread that cuts
// layers. Covers the layers RunBuild cuts, 1..floor(MaxZ), and the facets
// 1..FacetCount as the table holds them when it is built; the table may
// change afterwards without affecting it.
class LayerSource {
 public:
  explicit LayerSource(const Workspace& ws);

  int LastLayer() const { return lastLayer_; }  // 0 when no layer is cut
  double MaxX() const { return maxX_; }
  double MaxY() const { return maxY_; }

  // Every facet of the table, facet n at n - 1, also those that meet no
  // layer.
  std::span<const SourceFacet> Facets() const { return {facets_.get(), facetCount_}; }
  // The facets of the band holding layerZ (1..LastLayer()) in facet order, as
  // indices into Facets(): a superset of those that meet the plane z =
  // layerZ. A facet meets it exactly when layerZ lies in its
  // firstLayer..lastLayer. None for a layer outside 1..LastLayer().
  std::span<const std::int32_t> CandidatesOf(int layerZ) const;

  // Layers per band: a power of two chosen so that the band lists stay within
  // a small multiple of the facet count however tall the facets are.
  int BandLayers() const { return 1 << bandShift_; }

 private:
  int lastLayer_ = 0;
  double maxX_ = 0, maxY_ = 0;
  int bandShift_ = 0;                      // bands of 2^bandShift_ layers
  std::unique_ptr<SourceFacet[]> facets_;  // facet n of the table at n - 1
  std::size_t facetCount_ = 0;
  std::vector<std::int32_t> bandStarts_;  // band b's entries are [bandStarts_[b], bandStarts_[b + 1])
  std::vector<std::int32_t> bandFacets_;  // indices into facets_
};

}  // namespace stlprep
