// What every layer of one build reads and no layer writes: the facets' corners
// and normal signs, and for each band of layers the facets that can meet it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/ZeroPages.h"

namespace stlprep {

class Workspace;

// One facet as the layer cut reads it: the stored corners in file order and
// the sign of the X of its outward side (OutwardSignX: -1, 0, +1), under the
// name the crossing marks give it.
struct SourceFacet {
  float x[3], y[3], z[3];
  std::int32_t normalSign;
};

// The layers a facet can meet; empty when first > last.
struct LayerRange {
  std::int32_t first, last;
  bool Empty() const { return first > last; }
  bool Holds(int layerZ) const { return layerZ >= first && layerZ <= last; }
};

// Built once per build, then shared read-only by every thread that cuts
// layers. Covers the layers RunBuild cuts, 1..floor(MaxZ), and the facets
// 1..FacetCount. It keeps only each facet's layer range and normal sign (9
// bytes a facet) and reads the corners from the table when a layer asks, so
// a model of millions of facets is not held twice: the table must stay as it
// is while the source is in use.
class LayerSource {
 public:
  explicit LayerSource(const Workspace& ws);

  int LastLayer() const { return lastLayer_; }  // 0 when no layer is cut
  double MaxX() const { return maxX_; }
  double MaxY() const { return maxY_; }
  // The grid the build's layers are cut in (BuildGridCells of MaxX and MaxY):
  // the reference build sizes CrossGrid and FillGrid so.
  int GridColumns() const { return gridColumns_; }
  int GridRows() const { return gridRows_; }

  // Every facet of the table, facet n at index n - 1, also those that meet
  // no layer.
  const LayerRange& RangeOf(std::int32_t index) const {
    assert(index >= 0 && static_cast<std::size_t>(index) < facetCount_);
    return ranges_[static_cast<std::size_t>(index)];
  }
  // The facet at `index`, its corners as the table holds them now.
  SourceFacet Facet(std::int32_t index) const;
  // The facets of the band holding layerZ (1..LastLayer()) in facet order, as
  // indices of Facet(): a superset of those that meet the plane z = layerZ.
  // A facet meets it exactly when its RangeOf holds layerZ. None for a layer
  // outside 1..LastLayer().
  std::span<const std::int32_t> CandidatesOf(int layerZ) const;

 private:
  int lastLayer_ = 0;
  double maxX_ = 0, maxY_ = 0;
  int gridColumns_ = 0, gridRows_ = 0;
  int bandShift_ = 0;               // bands of 2^bandShift_ layers
  const float* corners_ = nullptr;  // the table's corners of facet 1, nine floats a facet after it
  // The tables below are taken unfilled and every value is written once by
  // the build's threads side by side: zeroing them first, on the one thread
  // that makes the source, would take each fresh page's first use there.
  std::size_t facetCount_ = 0;
  LargeTable<LayerRange> ranges_;         // facet n's at n - 1
  LargeTable<std::int8_t> normalSigns_;   // facet n's at n - 1
  std::vector<std::int32_t> bandStarts_;  // band b's entries are [bandStarts_[b], bandStarts_[b + 1])
  LargeTable<std::int32_t> bandFacets_;   // indices of Facet()
};

}  // namespace stlprep
