// The model's shells as its corners show them: which way each facet's corner
// order turns relative to the outside of the solid, and the mesh's facts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/ZeroPages.h"

namespace stlprep {

class Workspace;

// What a load found in the mesh, in the units of the file unless said.
struct MeshFacts {
  std::int64_t shells = 0;                 // sets of facets joined by shared edges
  std::int64_t normalsAgainstOutside = 0;  // stored normals pointing into their solid
  std::int64_t unsharedEdges = 0;          // edges not shared by exactly two facets (open or non-manifold)
  std::int64_t sameWayEdges = 0;  // edges two facets run the same way round: corner order inconsistent
  double volume = 0;              // of the closed, consistently ordered shells; file units cubed
  double volumeMm3 = 0;           // the same in cubic millimetres, by the load's FileUnit
};

// Found once per load; mirrors flip it, quarter turns leave it as it is.
class MeshShells {
 public:
  // +1 where the facet's corners v1, v2, v3 give (v2 - v1) x (v3 - v1)
  // pointing out of the solid, -1 where it points in, 0 where the corners do
  // not tell (the facet's shell is open, non-manifold, ordered inconsistently
  // or of no volume) or the facet (1..FacetCount) is not of the load.
  int CornerTurn(int facet) const {
    const auto i = static_cast<std::size_t>(facet) - 1;
    if (i >= turns_.size()) return 0;
    return mirrored_ ? -turns_[i] : turns_[i];
  }
  // A mirror keeps the corner order but reverses which way it turns.
  void Mirror() { mirrored_ = !mirrored_; }
  // The table is put back as it was loaded: no mirror since.
  void TableAsLoaded() { mirrored_ = false; }
  // None before the first load, or when the memory for the analysis could
  // not be had.
  const std::optional<MeshFacts>& Facts() const { return facts_; }

 private:
  friend void FindShells(Workspace& ws);
  UnfilledTable<std::int8_t> turns_;  // facet n's at n - 1, every one written by FindShells
  bool mirrored_ = false;
  std::optional<MeshFacts> facts_;
};

// Finds ws.Shells for facets 1..FacetCount as they stand: right after a load,
// before any fit, so that the facts are in the file's units. Each shell is a
// set of facets joined by shared edges. Where every edge of a shell is shared
// by exactly two of its facets, run once each way, its corners turn the same
// way round all over: outwards when its volume is positive, unless the shell
// lies inside an odd number of other closed shells, where it bounds a cavity
// and faces inwards.
void FindShells(Workspace& ws);

// The sign (-1, 0, +1) of the X component of the facet's outward side as its
// corners show it, and where they do not (CornerTurn 0, or a cross product
// with X component 0) the sign of its stored normal's X: the sign of every
// crossing mark the facet makes.
int OutwardSignX(const Workspace& ws, int facet);

}  // namespace stlprep
